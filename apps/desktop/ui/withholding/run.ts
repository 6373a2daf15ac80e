// The runners of the national withholding screens: what the user typed and
// picked becomes an engine input, the engine runs, and its snapshot is built.
// The screens call them again on every change. The calculation time is passed
// in; the operation date is whatever the form holds, today only as a suggestion.
import { decimalNumber, nationalParameters, parseAmount, type Money, type OperationDateSource, type TaxSnapshot, type TriState } from "../rules";
import { nowIso } from "../base/payloads";
import { calcularPagoExterior, snapshotPagoExterior, type ExteriorInput, type ExteriorResult, type ExteriorTreatment } from "./exterior";
import type { TaxProfileView } from "./profiles";
import { combinarRespuestas, defaultsSugeridos, type CombinedAnswers } from "./answers";
import { calcularRetefuente, type RetefuenteInput, type RetefuenteResult } from "./retefuente";
import type { ConceptSelection } from "./retefuente_concepts";
import { normalizarHechos } from "./retefuente_facts";
import { snapshotRetefuente } from "./retefuente_snapshot";
import { calcularReteIva, snapshotReteIva, type ReteivaInput, type ReteivaResult } from "./reteiva";

export type AmountReading = { ok: true; money: Money } | { ok: false; error: string };

export function leerImporte(text: string): AmountReading {
  const r = parseAmount(text);
  return r.ok ? { ok: true, money: r.value.money } : { ok: false, error: r.error.message };
}

/** A blank field is no amount; an unreadable one is left out and its message returned. */
export function amountOf(text: string): { money?: Money; error?: string } {
  if (text.trim() === "") return {};
  const r = leerImporte(text);
  return r.ok ? { money: r.money } : { error: r.error };
}

export type DateProvenance = "user" | "suggested_default";

export function dateSource(fechaProcedencia: string): OperationDateSource {
  return fechaProcedencia === "user" ? "user" : "suggested_default";
}

// --- income tax -----------------------------------------------------------------

export interface RetefuenteRunInput {
  fecha: string;
  fechaProcedencia: DateProvenance | string;
  baseTexto: string;
  respuestas: Readonly<Record<string, string>>;
  seleccion: ConceptSelection;
}

export interface RetefuenteOptions {
  perfil?: TaxProfileView;
  memoria?: Readonly<Record<string, string>>;
  ahora?: Date;
}

export interface RetefuenteRun {
  resultado: RetefuenteResult;
  snapshot: TaxSnapshot;
  valores: CombinedAnswers;
  errorBase?: string;
}

export function ejecutarRetefuente(entrada: RetefuenteRunInput, options: RetefuenteOptions = {}): RetefuenteRun {
  const perfil: Record<string, string> = options.perfil
    ? { payerIsIncomeWithholdingAgent: options.perfil.agenteRenta, payerIsSimple: options.perfil.simple }
    : {};
  const values = combinarRespuestas({
    usuario: entrada.respuestas,
    memoria: options.memoria ?? {},
    perfil,
    sugeridos: defaultsSugeridos(entrada.seleccion),
  });
  const hechos = normalizarHechos(Object.fromEntries(Object.entries(values).map(([id, r]) => [id, r?.valor])));
  const base = amountOf(entrada.baseTexto);
  const input: RetefuenteInput = {
    fechaOperacion: entrada.fecha,
    concepto: entrada.seleccion,
    hechos,
    ...(base.money ? { base: { valor: base.money, origen: "user", comoSeObtuvo: "Base escrita por ti" } } : {}),
    parametros: nationalParameters,
  };
  const resultado = calcularRetefuente(input);
  const snapshot = snapshotRetefuente(resultado, values, nowIso(options.ahora ?? new Date()), dateSource(entrada.fechaProcedencia));
  return { resultado, snapshot, valores: values, ...(base.error !== undefined ? { errorBase: base.error } : {}) };
}

// --- VAT --------------------------------------------------------------------------

export interface ReteIvaRunInput {
  fecha: string;
  fechaProcedencia: DateProvenance | string;
  /** A case id, or empty for none. */
  supuesto: string;
  ivaTexto: string;
  agente: TriState;
}

export interface ReteIvaRun {
  resultado: ReteivaResult;
  snapshot: TaxSnapshot;
  fuenteAgente: "profile" | "user";
  errorIva?: string;
}

export function ejecutarReteIva(entrada: ReteIvaRunInput, perfil?: TaxProfileView, now: Date = new Date()): ReteIvaRun {
  // The profile's role is not asked again; an open one leaves the choice to the screen.
  const fromProfile = perfil !== undefined && perfil.agenteIva !== "unknown";
  const agente = fromProfile ? perfil.agenteIva : entrada.agente;
  const fuenteAgente = fromProfile ? "profile" : "user";
  const iva = amountOf(entrada.ivaTexto);
  const input: ReteivaInput = {
    fechaOperacion: entrada.fecha,
    ...(iva.money ? { iva: iva.money } : {}),
    ...(entrada.supuesto !== "" ? { supuesto: entrada.supuesto } : {}),
    pagadorEsAgenteReteIva: agente,
  };
  const resultado = calcularReteIva(input);
  const snapshot = snapshotReteIva(input, resultado, nowIso(now), dateSource(entrada.fechaProcedencia), fuenteAgente);
  return { resultado, snapshot, fuenteAgente, ...(iva.error !== undefined ? { errorIva: iva.error } : {}) };
}

// --- payments abroad ------------------------------------------------------------

export interface PagoExteriorRunInput {
  fecha: string;
  fechaProcedencia: DateProvenance | string;
  tratamiento: ExteriorTreatment | string;
  /** Empty when not chosen. */
  concepto: string;
  /** Empty when not chosen. */
  paisCode: string;
  tarifaPorcentaje: string;
  articulo: string;
  noCooperante: TriState;
  baseTexto: string;
}

export interface PagoExteriorRun {
  resultado: ExteriorResult;
  snapshot: TaxSnapshot;
  errorBase?: string;
  errorTarifa?: string;
}

/** A treaty's percentage typed as "10", "12,5" or "1e1", as a fraction. */
function readTreatyRate(text: string): { tarifa?: number; error?: string } {
  const n = decimalNumber(text.trim().replace(",", "."));
  return n !== null ? { tarifa: n / 100 } : { error: "Escribe la tarifa como número, por ejemplo 10." };
}

export function ejecutarPagoExterior(entrada: PagoExteriorRunInput, now: Date = new Date()): PagoExteriorRun {
  const withTreaty = entrada.tratamiento === "con_convenio";
  const tarifa = withTreaty && entrada.tarifaPorcentaje.trim() !== "" ? readTreatyRate(entrada.tarifaPorcentaje) : {};
  const base = amountOf(entrada.baseTexto);
  const input: ExteriorInput = {
    fechaOperacion: entrada.fecha,
    tratamiento: entrada.tratamiento,
    ...(base.money ? { base: base.money } : {}),
    ...(withTreaty
      ? {
        ...(entrada.paisCode !== "" ? { paisCode: entrada.paisCode } : {}),
        ...(tarifa.tarifa !== undefined ? { tarifaConvenio: tarifa.tarifa } : {}),
        ...(entrada.articulo.trim() !== "" ? { articuloConvenio: entrada.articulo } : {}),
      }
      : {
        ...(entrada.concepto !== "" ? { concepto: entrada.concepto } : {}),
        beneficiarioEnJurisdiccionNoCooperante: entrada.noCooperante,
      }),
  };
  const resultado = calcularPagoExterior(input);
  const snapshot = snapshotPagoExterior(input, resultado, nowIso(now), dateSource(entrada.fechaProcedencia));
  return {
    resultado,
    snapshot,
    ...(base.error !== undefined ? { errorBase: base.error } : {}),
    ...(tarifa.error !== undefined ? { errorTarifa: tarifa.error } : {}),
  };
}
