// The runner of the ReteICA tab: the form and the chosen profile become the
// engine's input, the engine runs and its snapshot is built. The profile's
// agent role, when known, wins over the form; the time is passed in.
import { nationalParameters, type TaxSnapshot, type TriState } from "../rules";
import { nowIso } from "../base/payloads";
import { amountOf, dateSource, type DateProvenance } from "../withholding/run";
import type { TaxProfileView } from "../withholding/profiles";
import { calcularReteIca, type IcaConcept, type IcaInput, type IcaResult } from "./ica_engine";
import { municipiosDelPerfil } from "./ica_register";
import { snapshotReteIca } from "./ica_snapshot";

export interface ReteIcaForm {
  fecha: string;
  fechaProcedencia: DateProvenance | string;
  /** A DANE code, or empty for none. */
  municipio: string;
  /** Empty when not chosen. */
  concepto: IcaConcept | "";
  baseTexto: string;
  ciiu: string;
  agente: TriState;
  proveedor: Readonly<Record<string, TriState>>;
}

export interface ReteIcaRun {
  resultado: IcaResult;
  snapshot: TaxSnapshot;
  errorBase?: string;
}

export function ejecutarReteIca(form: ReteIcaForm, perfil: TaxProfileView | undefined, now: Date): ReteIcaRun {
  const fromProfile = perfil !== undefined && perfil.agenteIca !== "unknown";
  const agente = fromProfile ? perfil.agenteIca : form.agente;
  const fuenteAgente = fromProfile ? "profile" : "user";
  const conocidos = municipiosDelPerfil(perfil).conocidos;
  const fuenteMunicipio = form.municipio !== "" && conocidos.some((m) => m.daneCode === form.municipio) ? "profile" : "user";
  const base = amountOf(form.baseTexto);
  const ciiu = form.ciiu.trim();
  const entrada: IcaInput = {
    fechaOperacion: form.fecha,
    ...(form.municipio !== "" ? { municipio: { daneCode: form.municipio } } : {}),
    ...(form.concepto !== "" ? { concepto: form.concepto } : {}),
    ...(base.money ? { base: base.money } : {}),
    ...(ciiu !== "" ? { ciiuProveedor: ciiu } : {}),
    pagadorEsAgenteIca: agente,
    proveedor: form.proveedor,
    parametros: nationalParameters,
  };
  const resultado = calcularReteIca(entrada);
  const snapshot = snapshotReteIca({
    entrada, resultado, calculadoEl: nowIso(now),
    operationDateSource: dateSource(form.fechaProcedencia),
    fuenteMunicipio, fuenteAgente,
  });
  return { resultado, snapshot, ...(base.error !== undefined ? { errorBase: base.error } : {}) };
}
