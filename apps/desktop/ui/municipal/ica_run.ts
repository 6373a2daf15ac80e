// The runner of the ReteICA tab: the form and the chosen profile become the
// engine's input, the engine runs and its snapshot is built. The profile's
// agent role, when known, wins over the form; the time is passed in.
import { nationalParameters, type TaxSnapshot, type TriState } from "../rules";
import { nowIso } from "../base/payloads";
import { leerImporte, type FechaProcedencia } from "../withholding/run";
import type { TaxProfileView } from "../withholding/profiles";
import { calcularReteIca, type ConceptoIca, type IcaInput, type IcaResult } from "./ica_engine";
import { municipiosDelPerfil } from "./ica_register";
import { snapshotReteIca } from "./ica_snapshot";

export interface FormularioReteIca {
  fecha: string;
  fechaProcedencia: FechaProcedencia | string;
  /** A DANE code, or empty for none. */
  municipio: string;
  /** Empty when not chosen. */
  concepto: ConceptoIca | "";
  baseTexto: string;
  ciiu: string;
  agente: TriState;
  proveedor: Readonly<Record<string, TriState>>;
}

export interface EjecucionReteIca {
  resultado: IcaResult;
  snapshot: TaxSnapshot;
  errorBase?: string;
}

export function ejecutarReteIca(form: FormularioReteIca, perfil: TaxProfileView | undefined, ahora: Date): EjecucionReteIca {
  const desdePerfil = perfil !== undefined && perfil.agenteIca !== "unknown";
  const agente = desdePerfil ? perfil.agenteIca : form.agente;
  const fuenteAgente = desdePerfil ? "profile" : "user";
  const conocidos = municipiosDelPerfil(perfil).conocidos;
  const fuenteMunicipio = form.municipio !== "" && conocidos.some((m) => m.daneCode === form.municipio) ? "profile" : "user";
  const lectura = form.baseTexto.trim() !== "" ? leerImporte(form.baseTexto) : undefined;
  const ciiu = form.ciiu.trim();
  const entrada: IcaInput = {
    fechaOperacion: form.fecha,
    ...(form.municipio !== "" ? { municipio: { daneCode: form.municipio } } : {}),
    ...(form.concepto !== "" ? { concepto: form.concepto } : {}),
    ...(lectura?.ok ? { base: lectura.money } : {}),
    ...(ciiu !== "" ? { ciiuProveedor: ciiu } : {}),
    pagadorEsAgenteIca: agente,
    proveedor: form.proveedor,
    parametros: nationalParameters,
  };
  const resultado = calcularReteIca(entrada);
  const snapshot = snapshotReteIca({
    entrada, resultado, calculadoEl: nowIso(ahora),
    operationDateSource: form.fechaProcedencia === "user" ? "user" : "suggested_default",
    fuenteMunicipio, fuenteAgente,
  });
  return { resultado, snapshot, ...(lectura && !lectura.ok ? { errorBase: lectura.error } : {}) };
}
