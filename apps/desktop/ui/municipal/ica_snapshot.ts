// A ReteICA result as a tax snapshot: the answers given and where each came
// from, the rule set identity when one was found, and one warning that says
// why no amount was given while points of the municipality are still open.
import {
  SNAPSHOT_VERSION,
  type AnswerEntry, type OperationDateSource, type ProvenanceEntry, type SnapshotRule, type TaxSnapshot,
} from "../rules";
import { triLabel } from "../withholding/rule_set";
import type { IcaInput, IcaResult } from "./ica_engine";
import { perMilleText } from "./ica_engine";
import { icaQuestionText } from "./ica_types";

export interface ReteIcaSnapshotData {
  entrada: IcaInput;
  resultado: IcaResult;
  calculadoEl: string;
  operationDateSource?: OperationDateSource;
  fuenteMunicipio?: "profile" | "user";
  fuenteAgente?: "profile" | "user";
}

function respuestas(d: ReteIcaSnapshotData): AnswerEntry[] {
  const { entrada, resultado } = d;
  const out: AnswerEntry[] = [];
  const j = resultado.jurisdiccion;
  if (j) {
    out.push({ id: "municipio", etiqueta: "Municipio", valor: j.daneCode, valorLegible: `${j.municipio} (${j.daneCode})`, fuente: d.fuenteMunicipio ?? "user" });
  }
  if (entrada.concepto !== undefined) {
    out.push({ id: "conceptoIca", etiqueta: "Compra o servicio", valor: entrada.concepto, valorLegible: entrada.concepto === "compra" ? "Compra" : "Servicio", fuente: "user" });
  }
  if (entrada.ciiuProveedor !== undefined) {
    out.push({ id: "ciiuProveedor", etiqueta: "Actividad del proveedor (CIIU)", valor: entrada.ciiuProveedor, valorLegible: entrada.ciiuProveedor, fuente: "user" });
  }
  if (entrada.pagadorEsAgenteIca !== undefined) {
    out.push({
      id: "pagadorEsAgenteIca", etiqueta: "El pagador es agente de retención de ICA", valor: entrada.pagadorEsAgenteIca,
      valorLegible: triLabel(entrada.pagadorEsAgenteIca), fuente: d.fuenteAgente ?? "user",
    });
  }
  for (const [id, valor] of Object.entries(entrada.proveedor)) {
    if (valor === "") continue;
    out.push({ id, etiqueta: icaQuestionText(id) ?? id, valor, valorLegible: triLabel(valor), fuente: "user" });
  }
  return out;
}

function regla(d: ReteIcaSnapshotData): SnapshotRule | undefined {
  const { resultado } = d;
  const set = resultado.ruleSet;
  const j = resultado.jurisdiccion;
  if (!set || !j) return undefined;
  return {
    ruleId: `ICA_${j.daneCode}_${d.entrada.concepto ?? ""}`,
    ruleRef: j.municipio + (resultado.tarifaPorMil !== undefined ? ` · ${perMilleText(resultado.tarifaPorMil)} por mil` : ""),
    ruleLabel: set.etiqueta,
    ruleSet: set.id,
    ruleSetVersion: set.version,
    vigenteDesde: set.desde,
    revisadoPor: set.revisadoPor ?? "Sin revisión humana",
    revisadoEl: set.revisadoEl ?? "",
  };
}

export function snapshotReteIca(d: ReteIcaSnapshotData): TaxSnapshot {
  const { resultado } = d;
  const list = respuestas(d);
  const procedencia: ProvenanceEntry[] = list.map((r) => ({
    id: r.id, etiqueta: r.etiqueta, valor: r.valorLegible, origen: r.fuente === "profile" ? "perfil" : "usuario", fuente: r.fuente,
  }));
  const j = resultado.jurisdiccion;
  const advertencias = resultado.valor === undefined && resultado.pendientes.length > 0
    ? [`Faltan ${resultado.pendientes.length} punto(s) por verificar antes de calcular ReteICA${j ? ` en ${j.municipio}` : ""}; por eso no se calculó.`]
    : [];
  const concepto = (j ? j.municipio : "Municipio sin elegir")
    + (d.entrada.concepto !== undefined ? ` · ${d.entrada.concepto === "compra" ? "compras" : "servicios"}` : "");
  const snapshotRule = regla(d);
  return {
    snapshotVersion: SNAPSHOT_VERSION,
    tributo: "reteica",
    estado: resultado.estado,
    ...(resultado.valor !== undefined ? { valor: resultado.valor } : {}),
    ...(resultado.motivo !== undefined ? { motivo: resultado.motivo } : {}),
    concepto,
    ...(resultado.base !== undefined
      ? { base: resultado.base, baseOrigen: "user", baseTipo: "base_gravable" as const, baseComoSeObtuvo: "Valor del pago antes de IVA, escrito por el usuario." }
      : {}),
    ...(resultado.tarifa !== undefined ? { tarifa: resultado.tarifa } : {}),
    ...(snapshotRule ? { regla: snapshotRule } : {}),
    desglose: resultado.desglose,
    fundamentos: resultado.fundamentos,
    ...(resultado.bloqueo ? { bloqueo: resultado.bloqueo } : {}),
    advertencias,
    procedencia,
    respuestas: list,
    calculadoEl: d.calculadoEl,
    ...(resultado.fechaOperacion !== undefined ? { operationDate: resultado.fechaOperacion } : {}),
    ...(d.operationDateSource !== undefined ? { operationDateSource: d.operationDateSource } : {}),
  };
}
