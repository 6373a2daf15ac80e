// What the three financial tool screens show, worked out from the texts of their
// fields: nothing (the empty state) while an input is missing or out of range, the
// too-large block when a figure is past what is shown exactly, or the headline
// figure with its breakdown rows and what a save records.

import {
  loan, MAX_MONTHS, monthlyRate, rateEquivalences, savingsBalance, savingsGoal, type Loan, type RateType,
} from "../../rules/financial";
import { amountFieldValue, pesos } from "../../base/format";
import { monthsFieldValue, percent, readPlainRate } from "./readings";
import { tooLargeFigures, type TooLarge } from "./too_large";

export const FINANCIAL_GROUNDS = "Cálculo financiero informativo: no corresponde a una norma tributaria.";

export interface ResultRow {
  concepto: string;
  valor: string;
}

export interface FinancialResult {
  kind: string;
  etiqueta: string;
  cifra: string;
  /** The headline amount in pesos; absent when the figure is not an amount. */
  monto?: number;
  filas: ResultRow[];
  inputs: Record<string, string>;
}

/** The explanation a save records: "{concept}: {shown value}" joined by " · ". */
export function rowsExplanation(filas: readonly ResultRow[]): string {
  return filas.map((f) => f.concepto + ": " + f.valor).join(" · ");
}

/** The monthly rate of a rate field, or null when the field is empty or does not read. */
function monthlyRateOfField(tipo: RateType, text: string): number | null {
  if (text.trim() === "") return null;
  const r = readPlainRate(text);
  if (r === null) return null;
  const i = monthlyRate(tipo, r);
  return Number.isFinite(i) ? i : null;
}

function validTerm(months: number): boolean {
  return months >= 1 && months <= MAX_MONTHS;
}

// --- loan ---------------------------------------------------------------------

export interface LoanFields {
  monto: string;
  tipoTasa: RateType;
  tasa: string;
  meses: string;
}

export interface LoanData {
  principal: number;
  i: number;
  meses: number;
}

export function readLoan(c: LoanFields): LoanData | null {
  const principal = amountFieldValue(c.monto);
  const months = monthsFieldValue(c.meses);
  const i = monthlyRateOfField(c.tipoTasa, c.tasa);
  if (principal === null || !(principal > 0) || !validTerm(months) || i === null || i < 0) return null;
  return { principal, i, meses: months };
}

export function calculateLoan(d: LoanData): Loan {
  return loan(d.principal, d.i, d.meses);
}

// The schedule's amounts are none larger than the total paid.
export function loanResult(c: LoanFields, i: number, loanPlan: Loan): FinancialResult | TooLarge {
  const tooLarge = tooLargeFigures([loanPlan.cuota, loanPlan.totalPagado, loanPlan.totalIntereses], [i]);
  if (tooLarge) return tooLarge;
  return {
    kind: "prestamo",
    etiqueta: "Cuota mensual",
    cifra: pesos(loanPlan.cuota),
    monto: loanPlan.cuota,
    filas: [
      { concepto: "Tasa efectiva mensual", valor: percent(i) },
      { concepto: "Total a pagar", valor: pesos(loanPlan.totalPagado) },
      { concepto: "Total de intereses", valor: pesos(loanPlan.totalIntereses) },
    ],
    inputs: { monto: c.monto, tasa: c.tasa, tipoTasa: c.tipoTasa, meses: c.meses },
  };
}

/** The schedule as shown: month, interest, principal and balance. */
export function amortizationRows(loanPlan: Loan): string[][] {
  return loanPlan.tabla.map((r) => [String(r.mes), pesos(r.interes), pesos(r.abono), pesos(r.saldo)]);
}

// --- rate conversion ------------------------------------------------------------

export interface RatesFields {
  tipoTasa: RateType;
  tasa: string;
}

export function ratesResult(c: RatesFields): FinancialResult | TooLarge | null {
  const i = monthlyRateOfField(c.tipoTasa, c.tasa);
  if (i === null || !(i > -1)) return null;
  const e = rateEquivalences(i);
  const tooLarge = tooLargeFigures([], [e.efectivaAnual, e.efectivaMensual, e.nominalMensualAnual, e.efectivaDiaria]);
  if (tooLarge) return tooLarge;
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

export type SavingsMode = "saldo" | "meta";

export const savingsModes: readonly { value: SavingsMode; label: string }[] = [
  { value: "saldo", label: "Cuánto tendré ahorrado" },
  { value: "meta", label: "Cuánto aportar para una meta" },
];

export interface SavingsFields {
  modo: SavingsMode;
  inicial: string;
  aporte: string;
  meta: string;
  tipoTasa: RateType;
  tasa: string;
  meses: string;
}

export function savingsResult(c: SavingsFields): FinancialResult | TooLarge | null {
  const months = monthsFieldValue(c.meses);
  const i = monthlyRateOfField(c.tipoTasa, c.tasa);
  if (!validTerm(months) || i === null || i < 0) return null;
  const inicial = amountFieldValue(c.inicial);
  if (inicial === null) return null;
  if (c.modo === "saldo") {
    const aporte = amountFieldValue(c.aporte);
    if ((c.aporte === "" && c.inicial === "") || aporte === null) return null;
    const s = savingsBalance(inicial, aporte, i, months);
    const tooLarge = tooLargeFigures([inicial, aporte, s.saldo, s.aportado, s.intereses]);
    if (tooLarge) return tooLarge;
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
  const goal = amountFieldValue(c.meta);
  if (goal === null) return null;
  const g = savingsGoal(inicial, goal, i, months);
  const tooLarge = tooLargeFigures([inicial, goal, g.aporte, g.totalAportado]);
  if (tooLarge) return tooLarge;
  return {
    kind: "meta_ahorro",
    etiqueta: "Aporte mensual requerido",
    cifra: pesos(g.aporte),
    monto: g.aporte,
    filas: [
      { concepto: "Meta", valor: pesos(goal) },
      { concepto: "Total aportado", valor: pesos(g.totalAportado) },
    ],
    inputs: { inicial: c.inicial, meta: c.meta, tasa: c.tasa, tipoTasa: c.tipoTasa, meses: c.meses },
  };
}
