// The sanction rules of the tax statute as data: the late-filing rates and caps of arts.
// 641 and 642, the correction rates of art. 644, the minimum sanction of art. 639 and the
// reductions of art. 640. Each table is dated like any legal value, with the sources that
// back it and its review: a reform closes the record in force and adds one from its own
// first day, and a sanction is measured with the record in force on its date.

import type { ResultState } from "./snapshot";
import { nationalSourceIds } from "./sources";

/** A table of rules with its days in force, its sources and its review. */
export interface DatedRules<T> {
  readonly id: string;
  readonly rules: T;
  /** First day in force; absent on a table's oldest record, whose start is not loaded. */
  readonly effectiveFrom?: string;
  /** Last day in force, inclusive; absent on the record in force today. */
  readonly effectiveTo?: string;
  readonly sourceIds: readonly string[];
  readonly status: ResultState;
  readonly reviewedAt: string;
  readonly reviewedBy: string;
  readonly version: number;
}

/**
 * The record in force on a YYYY-MM-DD date. Each table's records follow one another
 * without gap or overlap from an open start to an open end (a test holds them to it),
 * so every date finds exactly one.
 */
export function rulesInForce<T>(records: readonly DatedRules<T>[], date: string): T {
  const record = records.find((r) =>
    (r.effectiveFrom === undefined || r.effectiveFrom <= date) && (r.effectiveTo === undefined || date <= r.effectiveTo));
  if (!record) throw new Error("Tabla de sanciones sin registro vigente el " + date);
  return record.rules;
}

function current<T>(id: string, rules: T, sourceIds: readonly string[]): DatedRules<T> {
  return { id, rules, sourceIds, status: "PRODUCTIVE_VERIFIED", reviewedAt: "2026-08-18T00:00:00.000Z", reviewedBy: "ZUNDA", version: 1 };
}

/** Rates per late period and caps of one late-filing article. */
export interface LateFilingRates {
  readonly conImpuesto: number;
  readonly topeImpuesto: number;
  readonly conIngresos: number;
  readonly topeIngresos: number;
  readonly multiploSaldoIngresos: number;
  readonly topeUvtIngresos: number;
  readonly conPatrimonio: number;
  readonly topePatrimonio: number;
  readonly multiploSaldoPatrimonio: number;
  readonly topeUvtPatrimonio: number;
}

/** A late-filing article: its number and source, and its rates by period. */
export interface LateFilingArticle {
  readonly articulo: string;
  readonly fuente: string;
  readonly tablas: readonly DatedRules<LateFilingRates>[];
}

// Art. 641 E.T.: filing late on one's own initiative.
const art641Rates: LateFilingRates = {
  conImpuesto: 0.05,
  topeImpuesto: 1,
  conIngresos: 0.005,
  topeIngresos: 0.05,
  multiploSaldoIngresos: 2,
  topeUvtIngresos: 2500,
  conPatrimonio: 0.01,
  topePatrimonio: 0.1,
  multiploSaldoPatrimonio: 2,
  topeUvtPatrimonio: 2500,
};

// Art. 642 E.T.: filing after a summons to file or an order of tax inspection.
const art642Rates: LateFilingRates = {
  conImpuesto: 0.1,
  topeImpuesto: 2,
  conIngresos: 0.01,
  topeIngresos: 0.1,
  multiploSaldoIngresos: 4,
  topeUvtIngresos: 5000,
  conPatrimonio: 0.02,
  topePatrimonio: 0.2,
  multiploSaldoPatrimonio: 4,
  topeUvtPatrimonio: 5000,
};

export const art641: LateFilingArticle = {
  articulo: "641", fuente: nationalSourceIds.art641, tablas: [current("sancion-art641", art641Rates, [nationalSourceIds.art641])],
};

export const art642: LateFilingArticle = {
  articulo: "642", fuente: nationalSourceIds.art642, tablas: [current("sancion-art642", art642Rates, [nationalSourceIds.art642])],
};

export type LateFilingActuacion = "sin_emplazamiento" | "con_emplazamiento" | "con_auto_inspeccion" | "no_se";

export const lateFilingActuacionLabels: Readonly<Record<LateFilingActuacion, string>> = {
  sin_emplazamiento: "Sin emplazamiento / inspección",
  con_emplazamiento: "Con emplazamiento previo por no declarar",
  con_auto_inspeccion: "Con auto que ordena inspección tributaria",
  no_se: "No sé",
};

/** The article whose rates apply; none when the DIAN action is not known. */
export function ratesForActuacion(actuacion: string): LateFilingArticle | undefined {
  if (actuacion === "sin_emplazamiento") return art641;
  if (actuacion === "con_emplazamiento" || actuacion === "con_auto_inspeccion") return art642;
  return undefined;
}

export type CorrectionActuacion = "antes_emplazamiento" | "despues_emplazamiento" | "no_se";

export const correctionActuacionLabels: Readonly<Record<CorrectionActuacion, string>> = {
  antes_emplazamiento: "Antes de emplazamiento para corregir / inspección",
  despues_emplazamiento: "Después de emplazamiento para corregir / inspección",
  no_se: "No sé",
};

export interface CorrectionRates {
  readonly antesEmplazamiento: number;
  readonly despuesEmplazamiento: number;
  readonly incrementoPorPeriodo: number;
  readonly tope: number;
}

// Art. 644 E.T.: 10 % of the larger value before a summons to correct, 20 % after it,
// 5 % more per late period of the initial return (paragraph 1), at most 100 % of it.
export const correctionRateTables: readonly DatedRules<CorrectionRates>[] = [
  current("sancion-art644", { antesEmplazamiento: 0.1, despuesEmplazamiento: 0.2, incrementoPorPeriodo: 0.05, tope: 1 },
    [nationalSourceIds.art644]),
];

// Art. 639 E.T.: no sanction is less than 10 UVT.
export const minimumSanctionTables: readonly DatedRules<{ readonly uvt: number }>[] = [
  current("sancion-minima-art639", { uvt: 10 }, [nationalSourceIds.art639]),
];

// Art. 640 E.T.: the reduction is applied as the user chose it, on professional judgement.
export type Reduction = "ninguna" | "cincuenta" | "setenta_y_cinco";

export const reductionLabels: Readonly<Record<Reduction, string>> = {
  ninguna: "Sin reducción",
  cincuenta: "Reducida al 50%",
  setenta_y_cinco: "Reducida al 75%",
};

export const reductionFactorTables: readonly DatedRules<Readonly<Record<Reduction, number>>>[] = [
  current("reduccion-art640", { ninguna: 1, cincuenta: 0.5, setenta_y_cinco: 0.75 }, [nationalSourceIds.art640]),
];

/** Every dated table of the sanction rules, for the checks that hold all of them. */
export const sanctionRuleTables: readonly (readonly DatedRules<unknown>[])[] = [
  art641.tablas, art642.tablas, correctionRateTables, minimumSanctionTables, reductionFactorTables,
];
