// The sanction rules of the tax statute as data: the late-filing rates and caps of arts.
// 641 and 642, the correction rates of art. 644, the minimum sanction of art. 639 and the
// reductions of art. 640. Each table names the source it comes from.

/** Rates per late period and caps of one late-filing article. */
export interface LateFilingRates {
  readonly articulo: string;
  readonly fuente: string;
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

// Art. 641 E.T.: filing late on one's own initiative.
export const art641Rates: LateFilingRates = {
  articulo: "641",
  fuente: "et-art-641",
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
export const art642Rates: LateFilingRates = {
  articulo: "642",
  fuente: "et-art-642",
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

export type LateFilingActuacion = "sin_emplazamiento" | "con_emplazamiento" | "con_auto_inspeccion" | "no_se";

export const lateFilingActuacionLabels: Readonly<Record<LateFilingActuacion, string>> = {
  sin_emplazamiento: "Sin emplazamiento / inspección",
  con_emplazamiento: "Con emplazamiento previo por no declarar",
  con_auto_inspeccion: "Con auto que ordena inspección tributaria",
  no_se: "No sé",
};

/** The article whose rates apply; none when the DIAN action is not known. */
export function ratesForActuacion(actuacion: string): LateFilingRates | undefined {
  if (actuacion === "sin_emplazamiento") return art641Rates;
  if (actuacion === "con_emplazamiento" || actuacion === "con_auto_inspeccion") return art642Rates;
  return undefined;
}

export type CorrectionActuacion = "antes_emplazamiento" | "despues_emplazamiento" | "no_se";

export const correctionActuacionLabels: Readonly<Record<CorrectionActuacion, string>> = {
  antes_emplazamiento: "Antes de emplazamiento para corregir / inspección",
  despues_emplazamiento: "Después de emplazamiento para corregir / inspección",
  no_se: "No sé",
};

// Art. 644 E.T.: 10 % of the larger value before a summons to correct, 20 % after it,
// 5 % more per late period of the initial return (paragraph 1), at most 100 % of it.
export const correctionRates = {
  fuente: "et-art-644",
  antesEmplazamiento: 0.1,
  despuesEmplazamiento: 0.2,
  incrementoPorPeriodo: 0.05,
  tope: 1,
} as const;

// Art. 639 E.T.: no sanction is less than 10 UVT.
export const MINIMUM_SANCTION_UVT = 10;

// Art. 640 E.T.: the reduction is applied as the user chose it, on professional judgement.
export type Reduccion = "ninguna" | "cincuenta" | "setenta_y_cinco";

export const reductionLabels: Readonly<Record<Reduccion, string>> = {
  ninguna: "Sin reducción",
  cincuenta: "Reducida al 50%",
  setenta_y_cinco: "Reducida al 75%",
};

export const reductionFactors: Readonly<Record<Reduccion, number>> = {
  ninguna: 1,
  cincuenta: 0.5,
  setenta_y_cinco: 0.75,
};
