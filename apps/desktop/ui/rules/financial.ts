// The financial tools: a loan with a fixed instalment (French system), the
// equivalences of a rate, and a savings projection or goal. They are informative
// and rest on no tax rule, so they work in plain double precision and are rounded
// only when shown.

export type RateType = "EA" | "NMV" | "EM";

export const rateTypes: readonly { value: RateType; label: string }[] = [
  { value: "EA", label: "Efectiva anual (E.A.)" },
  { value: "NMV", label: "Nominal mensual vencida (N.M.V., anual)" },
  { value: "EM", label: "Efectiva mensual (E.M.)" },
];

/** The monthly effective rate of a typed percentage; NaN when it has none (EA below -100 %). */
export function monthlyRate(type: RateType, percent: number): number {
  const r = percent / 100;
  if (type === "EA") return Math.pow(1 + r, 1 / 12) - 1;
  if (type === "NMV") return r / 12;
  return r;
}

// Longest term the tools accept: fifty years of monthly rows.
export const MAX_MONTHS = 600;

export interface ScheduleRow {
  mes: number;
  interes: number;
  abono: number;
  saldo: number;
}

export interface Loan {
  cuota: number;
  totalPagado: number;
  totalIntereses: number;
  tabla: ScheduleRow[];
}

/** Fixed monthly instalment of a loan of `principal` over `months` at the monthly rate `i`. */
export function loanInstalment(principal: number, i: number, months: number): number {
  if (i === 0) return principal / months;
  return (principal * i) / (1 - Math.pow(1 + i, -months));
}

export function loan(principal: number, i: number, months: number): Loan {
  const instalment = loanInstalment(principal, i, months);
  const tabla: ScheduleRow[] = [];
  let balance = principal;
  for (let mes = 1; mes <= months; mes++) {
    const interest = balance * i;
    const principalPaid = instalment - interest;
    balance = Math.max(0, balance - principalPaid);
    tabla.push({ mes, interes: interest, abono: principalPaid, saldo: balance });
  }
  const totalPaid = instalment * months;
  return { cuota: instalment, totalPagado: totalPaid, totalIntereses: totalPaid - principal, tabla };
}

export interface RateEquivalences {
  efectivaAnual: number;
  efectivaMensual: number;
  nominalMensualAnual: number;
  efectivaDiaria: number;
}

export function rateEquivalences(i: number): RateEquivalences {
  return {
    efectivaAnual: Math.pow(1 + i, 12) - 1,
    efectivaMensual: i,
    nominalMensualAnual: 12 * i,
    efectivaDiaria: Math.pow(1 + i, 12 / 365) - 1,
  };
}

// Contributions fall at the end of each month.
function annuityFactor(i: number, months: number): number {
  return i === 0 ? months : (Math.pow(1 + i, months) - 1) / i;
}

export interface SavingsBalance {
  saldo: number;
  aportado: number;
  intereses: number;
}

export function savingsBalance(initial: number, monthly: number, i: number, months: number): SavingsBalance {
  const balance = initial * Math.pow(1 + i, months) + monthly * annuityFactor(i, months);
  const contributed = initial + monthly * months;
  return { saldo: balance, aportado: contributed, intereses: balance - contributed };
}

export interface SavingsGoal {
  aporte: number;
  totalAportado: number;
}

/** The monthly contribution that reaches `goal`; never below 0 when the initial capital already does. */
export function savingsGoal(initial: number, goal: number, i: number, months: number): SavingsGoal {
  const needed = (goal - initial * Math.pow(1 + i, months)) / annuityFactor(i, months);
  const contribution = Math.max(0, needed);
  return { aporte: contribution, totalAportado: contribution * months };
}
