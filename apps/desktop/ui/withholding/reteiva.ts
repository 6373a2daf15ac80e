// The VAT withholding engine: date, the payer's role as VAT withholding agent,
// the case and the VAT amount, checked in that order. The base is the VAT
// itself, never the taxable base, and is never worked out from a total.
import {
  parseDate, SNAPSHOT_VERSION,
  type AnswerEntry, type Blocker, type BreakdownLine, type Money, type OperationDateSource,
  type ProvenanceEntry, type FactSource, type TaxSnapshot, type TriState,
} from "../rules";
import { bloqueoDeCaso, etiquetaTri, montoRetenido } from "./rule_set";
import { buscarSupuesto, conjuntoReteIva } from "./reteiva_rules";

export interface ReteivaInput {
  fechaOperacion?: string;
  iva?: Money;
  supuesto?: string;
  pagadorEsAgenteReteIva?: TriState;
}

export type EstadoReteIva = "PRODUCTIVE_VERIFIED" | "PENDING_REVIEW" | "NOT_SUPPORTED";

export interface ReteivaResult {
  estado: EstadoReteIva;
  fechaOperacion?: string;
  valor?: Money;
  iva?: Money;
  tarifa?: number;
  supuesto: string;
  referencia?: string;
  desglose: BreakdownLine[];
  fundamentos: string[];
  bloqueo?: Blocker;
}

const RETEIVA = "ReteIVA";

function bloqueado(estado: EstadoReteIva, fechaOperacion: string | undefined, supuesto: string, bloqueo: Blocker, fundamentos: readonly string[], referencia?: string): ReteivaResult {
  return {
    estado,
    ...(fechaOperacion !== undefined ? { fechaOperacion } : {}),
    supuesto,
    ...(referencia !== undefined ? { referencia } : {}),
    desglose: [],
    fundamentos: [...fundamentos],
    bloqueo,
  };
}

/** 0.15 gives "15", 1 gives "100": the share of the VAT in plain decimal form with a comma. */
function porcentajeDelIva(tarifa: number): string {
  return String(Math.round(tarifa * 100 * 1e8) / 1e8).replace(".", ",");
}

export function calcularReteIva(entrada: ReteivaInput): ReteivaResult {
  if (entrada.fechaOperacion === undefined || entrada.fechaOperacion.trim() === "") {
    return bloqueado("PENDING_REVIEW", undefined, RETEIVA, {
      kind: "MISSING_USER_FACT", codigo: "MISSING_OPERATION_DATE", titulo: "Falta la fecha del pago o abono en cuenta",
      explicacion: "La fecha decide qué tarifa estaba vigente. ZUNDA no usa la de hoy por defecto.",
    }, []);
  }
  const leida = parseDate(entrada.fechaOperacion);
  if (!leida.ok) {
    return bloqueado("PENDING_REVIEW", undefined, RETEIVA, {
      kind: "INVALID_INPUT", codigo: "INVALID_OPERATION_DATE", titulo: "La fecha del pago no es válida",
      explicacion: leida.error.message,
    }, []);
  }
  const fecha = leida.value.iso;
  if (fecha < (conjuntoReteIva.efectivoDesde ?? "")) {
    return bloqueado("NOT_SUPPORTED", fecha, RETEIVA, {
      kind: "NOT_SUPPORTED", codigo: "HISTORICAL_RULESET_NOT_LOADED", titulo: "ZUNDA no tiene cargada la matriz de ReteIVA de esa fecha",
      explicacion: `Las tarifas cargadas rigen desde el ${conjuntoReteIva.efectivoDesde}. Para una operación anterior habría que aplicar la que estaba vigente entonces.`,
    }, ["et-art-437-1"]);
  }
  const agente = entrada.pagadorEsAgenteReteIva ?? "unknown";
  if (agente === "unknown") {
    return bloqueado("PENDING_REVIEW", fecha, RETEIVA, {
      kind: "MISSING_USER_FACT", codigo: "MISSING_AGENT_ROLE", titulo: "Falta confirmar si actúas como agente de retención de IVA",
      explicacion: "Sin la calidad de agente de retención de IVA (art. 437-2 E.T.) no hay obligación de practicarla. Se declara en el perfil tributario.",
    }, ["et-art-437-2"]);
  }
  if (agente === "no") {
    // A verified answer without an amount: nothing is withheld because no one is bound to.
    return bloqueado("PRODUCTIVE_VERIFIED", fecha, RETEIVA, {
      kind: "NOT_SUPPORTED", codigo: "NOT_AGENT", titulo: "Este perfil no actúa como agente de retención de IVA",
      explicacion: "Quien no es agente de retención de IVA no la practica. Cámbialo en el perfil si esa calidad no está bien declarada.",
    }, ["et-art-437-2"]);
  }
  if (entrada.supuesto === undefined) {
    return bloqueado("PENDING_REVIEW", fecha, RETEIVA, {
      kind: "MISSING_USER_FACT", codigo: "MISSING_SUPUESTO", titulo: "Falta el supuesto de la operación",
      explicacion: "La tarifa de ReteIVA no es única: junto al 15 % general hay supuestos de retención del 100 % del impuesto. Elige cuál es el tuyo.",
    }, ["et-art-437-1"]);
  }
  const caso = buscarSupuesto(entrada.supuesto);
  if (!caso) {
    return bloqueado("PENDING_REVIEW", fecha, RETEIVA, {
      kind: "NORMATIVE_PENDING", codigo: "NOT_SUPPORTED_SUPUESTO_RETEIVA", titulo: "ZUNDA no calcula este supuesto",
      explicacion: "No hay tarifa parametrizada para este supuesto.",
    }, []);
  }
  if (caso.tarifa === undefined) {
    const { estado, bloqueo } = bloqueoDeCaso(caso.bloqueo ?? {
      codigo: "NOT_SUPPORTED_SUPUESTO_RETEIVA", titulo: "ZUNDA no calcula este supuesto", explicacion: "No hay tarifa parametrizada para este supuesto.",
    });
    return bloqueado(estado, fecha, caso.label, bloqueo, caso.fuentes, caso.referencia);
  }
  if (!entrada.iva) {
    return bloqueado("PENDING_REVIEW", fecha, caso.label, {
      kind: "MISSING_USER_FACT", codigo: "MISSING_VAT_AMOUNT", titulo: "Falta el IVA de la operación",
      explicacion: "La ReteIVA se calcula sobre el IMPUESTO, no sobre la base gravable. Escribe el IVA que figura en la factura; ZUNDA no lo deduce del total.",
    }, caso.fuentes, caso.referencia);
  }
  const valor = montoRetenido(entrada.iva, caso.tarifa);
  return {
    estado: "PRODUCTIVE_VERIFIED",
    fechaOperacion: fecha,
    valor,
    iva: entrada.iva,
    tarifa: caso.tarifa,
    supuesto: caso.label,
    ...(caso.referencia !== undefined ? { referencia: caso.referencia } : {}),
    desglose: [
      { concepto: "Supuesto", detalle: caso.label },
      { concepto: "IVA de la operación", valor: entrada.iva },
      { concepto: "Tarifa", detalle: `${porcentajeDelIva(caso.tarifa)} % del IVA · ${caso.referencia ?? ""}`.trimEnd() },
      { concepto: "ReteIVA", valor },
    ],
    fundamentos: [...caso.fuentes],
  };
}

export function snapshotReteIva(
  entrada: ReteivaInput, resultado: ReteivaResult, calculadoEl: string,
  operationDateSource: OperationDateSource, fuenteAgente: FactSource = "user",
): TaxSnapshot {
  const caso = entrada.supuesto !== undefined ? buscarSupuesto(entrada.supuesto) : undefined;
  const agente = entrada.pagadorEsAgenteReteIva ?? "unknown";
  const respuestas: AnswerEntry[] = [{
    id: "pagadorEsAgenteReteIva", etiqueta: "Pagador agente de retención de IVA",
    valor: agente, valorLegible: etiquetaTri(agente), fuente: fuenteAgente,
  }];
  if (caso) {
    respuestas.push({ id: "supuestoReteIva", etiqueta: "Supuesto de la operación", valor: caso.id, valorLegible: caso.label, fuente: "user" });
  }
  const procedencia: ProvenanceEntry[] = respuestas.map((r) => ({
    id: r.id, etiqueta: r.etiqueta, valor: r.valorLegible,
    origen: r.id === "pagadorEsAgenteReteIva" && r.fuente === "profile" ? "perfil" : "usuario",
    fuente: r.fuente,
  }));
  return {
    snapshotVersion: SNAPSHOT_VERSION,
    tributo: "reteiva",
    estado: resultado.estado,
    ...(resultado.valor !== undefined ? { valor: resultado.valor } : {}),
    concepto: resultado.supuesto,
    ...(resultado.iva !== undefined
      ? {
        base: resultado.iva, baseOrigen: "user", baseTipo: "iva",
        baseComoSeObtuvo: "IVA de la operación escrito por el usuario. La ReteIVA se calcula sobre el IVA, no sobre la base gravable.",
      }
      : {}),
    ...(resultado.tarifa !== undefined ? { tarifa: resultado.tarifa } : {}),
    ...(caso
      ? {
        regla: {
          ruleId: caso.id, ruleRef: caso.referencia ?? "", ruleLabel: caso.label,
          ruleSet: conjuntoReteIva.id, ruleSetVersion: conjuntoReteIva.version, vigenteDesde: conjuntoReteIva.efectivoDesde ?? "",
          revisadoPor: conjuntoReteIva.revisadoPor, revisadoEl: conjuntoReteIva.revisadoEl,
        },
      }
      : {}),
    desglose: resultado.desglose,
    fundamentos: resultado.fundamentos,
    ...(resultado.bloqueo ? { bloqueo: resultado.bloqueo } : {}),
    advertencias: [],
    procedencia,
    respuestas,
    calculadoEl,
    ...(resultado.fechaOperacion !== undefined ? { operationDate: resultado.fechaOperacion } : {}),
    operationDateSource,
  };
}
