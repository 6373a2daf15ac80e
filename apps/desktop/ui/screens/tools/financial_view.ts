// What the three financial tool screens show, worked out from the texts of their
// fields: nothing (the empty state) while an input is missing or out of range, or
// the headline figure with its breakdown rows and what a save records.

import {
  loan, MAX_MONTHS, monthlyRate, rateEquivalences, savingsBalance, savingsGoal, type Loan, type RateType,
} from "../../rules/financial";
import { amountFieldValue, pesos } from "../../base/format";
import { monthsFieldValue, percent, readRate } from "./readings";

export const FUNDAMENTO_FINANCIERO = "Cálculo financiero informativo: no corresponde a una norma tributaria.";

export interface FilaResultado {
  concepto: string;
  valor: string;
}

export interface ResultadoFinanciero {
  kind: string;
  etiqueta: string;
  cifra: string;
  /** The headline amount in pesos; absent when the figure is not an amount. */
  monto?: number;
  filas: FilaResultado[];
  inputs: Record<string, string>;
}

/** The explanation a save records: "{concept}: {shown value}" joined by " · ". */
export function explicacionDeFilas(filas: readonly FilaResultado[]): string {
  return filas.map((f) => f.concepto + ": " + f.valor).join(" · ");
}

/** The monthly rate of a rate field, or null when the field is empty or does not read. */
function tasaMensual(tipo: RateType, texto: string): number | null {
  if (texto.trim() === "") return null;
  const r = readRate(texto);
  if (r === null) return null;
  const i = monthlyRate(tipo, r);
  return Number.isFinite(i) ? i : null;
}

function plazoValido(meses: number): boolean {
  return meses >= 1 && meses <= MAX_MONTHS;
}

const finite = (...values: number[]) => values.every(Number.isFinite);

// --- loan ---------------------------------------------------------------------

export interface PrestamoCampos {
  monto: string;
  tipoTasa: RateType;
  tasa: string;
  meses: string;
}

export interface PrestamoDatos {
  principal: number;
  i: number;
  meses: number;
}

export function leerPrestamo(c: PrestamoCampos): PrestamoDatos | null {
  const principal = amountFieldValue(c.monto);
  const meses = monthsFieldValue(c.meses);
  const i = tasaMensual(c.tipoTasa, c.tasa);
  if (!(principal > 0) || !Number.isFinite(principal) || !plazoValido(meses) || i === null || i < 0) return null;
  return { principal, i, meses };
}

export function calcularPrestamo(d: PrestamoDatos): Loan | null {
  const result = loan(d.principal, d.i, d.meses);
  return finite(result.cuota, result.totalPagado) ? result : null;
}

export function resultadoPrestamo(c: PrestamoCampos, i: number, prestamo: Loan): ResultadoFinanciero {
  return {
    kind: "prestamo",
    etiqueta: "Cuota mensual",
    cifra: pesos(prestamo.cuota),
    monto: prestamo.cuota,
    filas: [
      { concepto: "Tasa efectiva mensual", valor: percent(i) },
      { concepto: "Total a pagar", valor: pesos(prestamo.totalPagado) },
      { concepto: "Total de intereses", valor: pesos(prestamo.totalIntereses) },
    ],
    inputs: { monto: c.monto, tasa: c.tasa, tipoTasa: c.tipoTasa, meses: c.meses },
  };
}

/** The schedule as shown: month, interest, principal and balance. */
export function filasAmortizacion(prestamo: Loan): string[][] {
  return prestamo.tabla.map((r) => [String(r.mes), pesos(r.interes), pesos(r.abono), pesos(r.saldo)]);
}

// --- rate conversion ------------------------------------------------------------

export interface TasasCampos {
  tipoTasa: RateType;
  tasa: string;
}

export function resultadoTasas(c: TasasCampos): ResultadoFinanciero | null {
  const i = tasaMensual(c.tipoTasa, c.tasa);
  if (i === null || !(i > -1)) return null;
  const e = rateEquivalences(i);
  if (!finite(e.efectivaAnual, e.nominalMensualAnual, e.efectivaDiaria)) return null;
  return {
    kind: "tasas",
    etiqueta: "Efectiva anual equivalente",
    cifra: percent(e.efectivaAnual),
    filas: [
      { concepto: "Efectiva mensual", valor: percent(e.efectivaMensual) },
      { concepto: "Nominal mensual vencida (anual)", valor: percent(e.nominalMensualAnual) },
      { concepto: "Efectiva diaria (365 días)", valor: percent(e.efectivaDiaria) },
    ],
    inputs: { tasa: c.tasa, tipoTasa: c.tipoTasa },
  };
}

// --- savings and goals ----------------------------------------------------------

export type ModoAhorro = "saldo" | "meta";

export const modosAhorro: readonly { value: ModoAhorro; label: string }[] = [
  { value: "saldo", label: "Cuánto tendré ahorrado" },
  { value: "meta", label: "Cuánto aportar para una meta" },
];

export interface AhorroCampos {
  modo: ModoAhorro;
  inicial: string;
  aporte: string;
  meta: string;
  tipoTasa: RateType;
  tasa: string;
  meses: string;
}

export function resultadoAhorro(c: AhorroCampos): ResultadoFinanciero | null {
  const meses = monthsFieldValue(c.meses);
  const i = tasaMensual(c.tipoTasa, c.tasa);
  if (!plazoValido(meses) || i === null || i < 0) return null;
  const inicial = amountFieldValue(c.inicial);
  if (c.modo === "saldo") {
    if (c.aporte === "" && c.inicial === "") return null;
    const s = savingsBalance(inicial, amountFieldValue(c.aporte), i, meses);
    if (!finite(s.saldo, s.aportado)) return null;
    return {
      kind: "ahorro",
      etiqueta: "Saldo al final del plazo",
      cifra: pesos(s.saldo),
      monto: s.saldo,
      filas: [
        { concepto: "Capital inicial + aportes", valor: pesos(s.aportado) },
        { concepto: "Intereses ganados", valor: pesos(s.intereses) },
      ],
      inputs: { inicial: c.inicial, aporte: c.aporte, tasa: c.tasa, tipoTasa: c.tipoTasa, meses: c.meses },
    };
  }
  if (c.meta === "") return null;
  const meta = amountFieldValue(c.meta);
  const g = savingsGoal(inicial, meta, i, meses);
  if (!finite(g.aporte, g.totalAportado, meta)) return null;
  return {
    kind: "meta_ahorro",
    etiqueta: "Aporte mensual requerido",
    cifra: pesos(g.aporte),
    monto: g.aporte,
    filas: [
      { concepto: "Meta", valor: pesos(meta) },
      { concepto: "Total aportado", valor: pesos(g.totalAportado) },
    ],
    inputs: { inicial: c.inicial, meta: c.meta, tasa: c.tasa, tipoTasa: c.tipoTasa, meses: c.meses },
  };
}
