// What the late-filing and correction sanctions share: their result record, the
// minimum sanction of art. 639 taken from the UVT of the date, the reduction of art. 640
// and the rounding of the approximate value to the nearest 1,000 pesos.

import { formatMoneyEsCo } from "./format";
import {
  CENTAVOS_PER_PESO,
  compareMoney,
  divideRounded,
  moneyFromMinor,
  multiplyByRate,
  nearestWholePeso,
  type Money,
} from "./money";
import { findParameter, parameterAsMoney, type DatedParameter } from "./parameters";
import { minimumSanctionTables, reductionFactorTables, reductionLabels, rulesInForce, type Reduction } from "./sanction_rules";
import type { Blocker, BreakdownLine, EngineState } from "./snapshot";
import { nationalSourceIds } from "./sources";

export type SanctionReason = "SANCTION_CALCULATED" | "SANCTION_CALCULATED_BELOW_MINIMUM" | "NO_SANCTION_TRIGGERED";

export interface SanctionResult {
  estado: EngineState;
  motivo?: SanctionReason;
  valor?: Money;
  valorExacto?: Money;
  /** The value rounded to the nearest 1,000 pesos; only when a sanction was calculated. */
  valorAproximado?: Money;
  desglose: BreakdownLine[];
  fundamentos: string[];
  advertencias: string[];
  bloqueo?: Blocker;
}

export type MinimumSanction =
  | { ok: true; minima: Money; uvt: Money; explicacion: string }
  | { ok: false; message: string };

export function minimumSanction(parameters: readonly DatedParameter[], date: string): MinimumSanction {
  const lookup = findParameter(parameters, "UVT", date);
  if (!lookup.ok) return { ok: false, message: lookup.message };
  const uvt = parameterAsMoney(lookup.parameter);
  const uvts = rulesInForce(minimumSanctionTables, date).uvt;
  return {
    ok: true,
    minima: multiplyByRate(uvt, uvts),
    uvt,
    explicacion: uvts + " UVT × $" + formatMoneyEsCo(uvt),
  };
}

export function applyMinimum(calculated: Money, minimum: Money): { valor: Money; aplicoMinima: boolean } {
  return compareMoney(calculated, minimum) < 0 ? { valor: minimum, aplicoMinima: true } : { valor: calculated, aplicoMinima: false };
}

/** The art. 640 reduction in force on the date of the conduct. */
export function applyReduction(amount: Money, reduccion: Reduction, date: string): Money {
  if (reduccion === "ninguna") return amount;
  return multiplyByRate(amount, rulesInForce(reductionFactorTables, date)[reduccion], "half_up");
}

// Whole pesos first (halves toward positive infinity), then the nearest thousand.
export function roundToThousands(amount: Money): Money {
  return moneyFromMinor(divideRounded(nearestWholePeso(amount.minor), 1000, "half_up") * 1000 * CENTAVOS_PER_PESO);
}

/** The smallest present amount; the first of equal ones. */
export function smallestAmount(amounts: readonly (Money | undefined)[]): Money | undefined {
  let smallest: Money | undefined;
  for (const amount of amounts) {
    if (amount !== undefined && (smallest === undefined || compareMoney(amount, smallest) < 0)) smallest = amount;
  }
  return smallest;
}

export function blockedSanction(
  estado: EngineState,
  bloqueo: Blocker,
  fundamentos: string[],
  extra: { desglose?: BreakdownLine[]; advertencias?: string[]; motivo?: SanctionReason } = {},
): SanctionResult {
  const result: SanctionResult = {
    estado,
    desglose: extra.desglose ?? [],
    fundamentos,
    advertencias: extra.advertencias ?? [],
    bloqueo,
  };
  if (extra.motivo) result.motivo = extra.motivo;
  return result;
}

/** Reduction, then minimum, then the final line: the common tail of both sanctions. */
export function finishSanction(
  calculated: Money,
  reduccion: Reduction,
  parametros: readonly DatedParameter[],
  minimumDate: string,
  desglose: BreakdownLine[],
  advertencias: string[],
  fundamentos: string[],
): SanctionResult {
  let valor = calculated;
  const reduced = reduccion === "cincuenta" || reduccion === "setenta_y_cinco";
  if (reduced) {
    valor = applyReduction(valor, reduccion, minimumDate);
    desglose.push({ concepto: reductionLabels[reduccion], detalle: "Art. 640 E.T.", valor });
  }
  const minimum = minimumSanction(parametros, minimumDate);
  if (!minimum.ok) {
    return blockedSanction("PENDING_REVIEW", {
      kind: "PARAMETER_PENDING",
      codigo: "minima_no_disponible",
      titulo: "Falta el valor de la sanción mínima para esta fecha",
      explicacion: minimum.message,
    }, fundamentos, { desglose, advertencias });
  }
  desglose.push({ concepto: "Sanción mínima", detalle: minimum.explicacion + " (art. 639 E.T.)", valor: minimum.minima });
  const applied = applyMinimum(valor, minimum.minima);
  if (applied.aplicoMinima) {
    advertencias.push("El valor calculado quedó por debajo de la sanción mínima, así que se aplica esta última.");
  }
  desglose.push({ concepto: "Sanción final", valor: applied.valor });
  return {
    estado: "PRODUCTIVE_VERIFIED",
    motivo: applied.aplicoMinima ? "SANCTION_CALCULATED_BELOW_MINIMUM" : "SANCTION_CALCULATED",
    valor: applied.valor,
    valorExacto: applied.valor,
    valorAproximado: roundToThousands(applied.valor),
    desglose,
    fundamentos: reduced ? [...fundamentos, nationalSourceIds.art640] : fundamentos,
    advertencias,
  };
}
