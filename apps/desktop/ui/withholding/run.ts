// The runners of the national withholding screens: what the user typed and
// picked becomes an engine input, the engine runs, and its snapshot is built.
// The screens call them again on every change. The calculation time is passed
// in; the operation date is whatever the form holds, today only as a suggestion.
import { nationalParameters, parseAmount, type Money, type OperationDateSource, type TaxSnapshot, type TriState } from "../rules";
import { nowIso } from "../base/payloads";
import { calcularPagoExterior, snapshotPagoExterior, type ExteriorInput, type ExteriorResult, type TratamientoExterior } from "./exterior";
import type { TaxProfileView } from "./profiles";
import { combinarRespuestas, defaultsSugeridos, type RespuestasCombinadas } from "./answers";
import { calcularRetefuente, type RetefuenteInput, type RetefuenteResult } from "./retefuente";
import type { ConceptSelection } from "./retefuente_concepts";
import { normalizarHechos } from "./retefuente_facts";
import { snapshotRetefuente } from "./retefuente_snapshot";
import { calcularReteIva, snapshotReteIva, type ReteivaInput, type ReteivaResult } from "./reteiva";

/** Today's local calendar date, the suggested operation date of every withholding screen. */

export type LecturaImporte = { ok: true; money: Money } | { ok: false; error: string };

export function leerImporte(texto: string): LecturaImporte {
  const r = parseAmount(texto);
  return r.ok ? { ok: true, money: r.value.money } : { ok: false, error: r.error.message };
}

/** A blank field is no amount; an unreadable one is left out and its message returned. */
function importeDe(texto: string): { money?: Money; error?: string } {
  if (texto.trim() === "") return {};
  const r = leerImporte(texto);
  return r.ok ? { money: r.money } : { error: r.error };
}

export type FechaProcedencia = "user" | "suggested_default";

function fuenteDeFecha(fechaProcedencia: string): OperationDateSource {
  return fechaProcedencia === "user" ? "user" : "suggested_default";
}

// --- income tax -----------------------------------------------------------------

export interface EntradaRetefuente {
  fecha: string;
  fechaProcedencia: FechaProcedencia | string;
  baseTexto: string;
  respuestas: Readonly<Record<string, string>>;
  seleccion: ConceptSelection;
}

export interface OpcionesRetefuente {
  perfil?: TaxProfileView;
  memoria?: Readonly<Record<string, string>>;
  ahora?: Date;
}

export interface EjecucionRetefuente {
  resultado: RetefuenteResult;
  snapshot: TaxSnapshot;
  valores: RespuestasCombinadas;
  errorBase?: string;
}

export function ejecutarRetefuente(entrada: EntradaRetefuente, opciones: OpcionesRetefuente = {}): EjecucionRetefuente {
  const perfil: Record<string, string> = opciones.perfil
    ? { payerIsIncomeWithholdingAgent: opciones.perfil.agenteRenta, payerIsSimple: opciones.perfil.simple }
    : {};
  const valores = combinarRespuestas({
    usuario: entrada.respuestas,
    memoria: opciones.memoria ?? {},
    perfil,
    sugeridos: defaultsSugeridos(entrada.seleccion),
  });
  const hechos = normalizarHechos(Object.fromEntries(Object.entries(valores).map(([id, r]) => [id, r?.valor])));
  const base = importeDe(entrada.baseTexto);
  const input: RetefuenteInput = {
    fechaOperacion: entrada.fecha,
    concepto: entrada.seleccion,
    hechos,
    ...(base.money ? { base: { valor: base.money, origen: "user", comoSeObtuvo: "Base escrita por ti" } } : {}),
    parametros: nationalParameters,
  };
  const resultado = calcularRetefuente(input);
  const snapshot = snapshotRetefuente(resultado, valores, nowIso(opciones.ahora ?? new Date()), fuenteDeFecha(entrada.fechaProcedencia));
  return { resultado, snapshot, valores, ...(base.error !== undefined ? { errorBase: base.error } : {}) };
}

// --- VAT --------------------------------------------------------------------------

export interface EntradaReteIva {
  fecha: string;
  fechaProcedencia: FechaProcedencia | string;
  /** A case id, or empty for none. */
  supuesto: string;
  ivaTexto: string;
  agente: TriState;
}

export interface EjecucionReteIva {
  resultado: ReteivaResult;
  snapshot: TaxSnapshot;
  fuenteAgente: "profile" | "user";
  errorIva?: string;
}

export function ejecutarReteIva(entrada: EntradaReteIva, perfil?: TaxProfileView, ahora: Date = new Date()): EjecucionReteIva {
  // The profile's role is not asked again; an open one leaves the choice to the screen.
  const desdePerfil = perfil !== undefined && perfil.agenteIva !== "unknown";
  const agente = desdePerfil ? perfil.agenteIva : entrada.agente;
  const fuenteAgente = desdePerfil ? "profile" : "user";
  const iva = importeDe(entrada.ivaTexto);
  const input: ReteivaInput = {
    fechaOperacion: entrada.fecha,
    ...(iva.money ? { iva: iva.money } : {}),
    ...(entrada.supuesto !== "" ? { supuesto: entrada.supuesto } : {}),
    pagadorEsAgenteReteIva: agente,
  };
  const resultado = calcularReteIva(input);
  const snapshot = snapshotReteIva(input, resultado, nowIso(ahora), fuenteDeFecha(entrada.fechaProcedencia), fuenteAgente);
  return { resultado, snapshot, fuenteAgente, ...(iva.error !== undefined ? { errorIva: iva.error } : {}) };
}

// --- payments abroad ------------------------------------------------------------

export interface EntradaPagoExterior {
  fecha: string;
  fechaProcedencia: FechaProcedencia | string;
  tratamiento: TratamientoExterior | string;
  /** Empty when not chosen. */
  concepto: string;
  /** Empty when not chosen. */
  paisCode: string;
  tarifaPorcentaje: string;
  articulo: string;
  noCooperante: TriState;
  baseTexto: string;
}

export interface EjecucionPagoExterior {
  resultado: ExteriorResult;
  snapshot: TaxSnapshot;
  errorBase?: string;
  errorTarifa?: string;
}

const NUMERO_DECIMAL = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;

/** A percentage typed as "10" or "12,5", as a fraction. */
function leerTarifa(texto: string): { tarifa?: number; error?: string } {
  const limpio = texto.trim().replace(",", ".");
  const n = NUMERO_DECIMAL.test(limpio) ? Number(limpio) : Number.NaN;
  return Number.isFinite(n) ? { tarifa: n / 100 } : { error: "Escribe la tarifa como número, por ejemplo 10." };
}

export function ejecutarPagoExterior(entrada: EntradaPagoExterior, ahora: Date = new Date()): EjecucionPagoExterior {
  const conConvenio = entrada.tratamiento === "con_convenio";
  const tarifa = conConvenio && entrada.tarifaPorcentaje.trim() !== "" ? leerTarifa(entrada.tarifaPorcentaje) : {};
  const base = importeDe(entrada.baseTexto);
  const input: ExteriorInput = {
    fechaOperacion: entrada.fecha,
    tratamiento: entrada.tratamiento,
    ...(base.money ? { base: base.money } : {}),
    ...(conConvenio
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
  const snapshot = snapshotPagoExterior(input, resultado, nowIso(ahora), fuenteDeFecha(entrada.fechaProcedencia));
  return {
    resultado,
    snapshot,
    ...(base.error !== undefined ? { errorBase: base.error } : {}),
    ...(tarifa.error !== undefined ? { errorTarifa: tarifa.error } : {}),
  };
}
