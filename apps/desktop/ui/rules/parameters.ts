// Dated legal parameters: a value, the days it is in force and whether a person has
// reviewed it. A calculation uses only a reviewed value in force on its own date; the
// value of another period is never taken in place of a missing one.

import { moneyFromPesos, type Money } from "./money";
import type { ResultState } from "./snapshot";

export type ParameterType = "UVT" | "INTERES_USURA_CONSUMO" | "INTERES_MORATORIO_ART635" | "SANCTION_MINIMUM";

export type ParameterUnit = "COP" | "EA_PERCENT";

export interface DatedParameter {
  readonly id: string;
  readonly parameterType: ParameterType;
  /** Pesos for "COP"; a percentage for "EA_PERCENT" (27.66 is 27.66 % effective annual). */
  readonly value: number;
  readonly unit: ParameterUnit;
  readonly effectiveFrom: string;
  /** Last day in force, inclusive; absent means open-ended. */
  readonly effectiveTo?: string;
  readonly sourceIds: readonly string[];
  readonly status: ResultState;
  readonly reviewedAt: string;
  readonly reviewedBy: string;
  readonly version: number;
  /** Documentation only: the value itself is stored. */
  readonly derivedFrom?: { readonly parameterType: ParameterType; readonly operation: string };
}

export type ParameterRefusal = "pendiente_revision" | "fuera_de_vigencia" | "sin_parametro";

export type ParameterLookup =
  | { ok: true; parameter: DatedParameter }
  | { ok: false; reason: ParameterRefusal; message: string; found?: DatedParameter };

export const parameterLabels: Readonly<Record<ParameterType, string>> = {
  UVT: "UVT",
  INTERES_USURA_CONSUMO: "Tasa de usura (consumo y ordinario)",
  INTERES_MORATORIO_ART635: "Tasa de interés moratorio, art. 635 E.T.",
  SANCTION_MINIMUM: "Sanción mínima, art. 639 E.T.",
};

function labelOf(parameterType: string): string {
  return (parameterLabels as Readonly<Record<string, string>>)[parameterType] ?? parameterType;
}

// Dates are YYYY-MM-DD texts, so the text order is the calendar order.
export function isInForce(parameter: DatedParameter, date: string): boolean {
  if (parameter.effectiveFrom > date) return false;
  return parameter.effectiveTo === undefined || date <= parameter.effectiveTo;
}

export function findParameter(
  parameters: readonly DatedParameter[],
  parameterType: ParameterType,
  date: string,
): ParameterLookup {
  const ofType = parameters.filter((p) => p.parameterType === parameterType);
  const inForce = ofType.filter((p) => isInForce(p, date));
  const verified = inForce.find((p) => p.status === "PRODUCTIVE_VERIFIED");
  if (verified) return { ok: true, parameter: verified };
  const label = labelOf(parameterType);
  const pending = inForce.find((p) => p.status === "PENDING_REVIEW");
  if (pending) {
    return {
      ok: false,
      reason: "pendiente_revision",
      found: pending,
      message:
        "ZUNDA ya detectó el parámetro \"" + label + "\" para esta fecha, pero todavía no lo ha revisado una persona. " +
        "No se muestra un resultado definitivo con un dato sin verificar.",
    };
  }
  if (ofType.length > 0) {
    return {
      ok: false,
      reason: "fuera_de_vigencia",
      message:
        "No hay un valor verificado de \"" + label + "\" para esta fecha. " +
        "ZUNDA no reutiliza el de otro período: cada uno tiene su propia vigencia.",
    };
  }
  return { ok: false, reason: "sin_parametro", message: "ZUNDA todavía no tiene cargado \"" + label + "\"." };
}

export function parameterAsMoney(parameter: DatedParameter): Money {
  if (parameter.unit !== "COP") {
    throw new TypeError("El parámetro " + parameter.id + " está en " + parameter.unit + " y no se puede leer como dinero.");
  }
  return moneyFromPesos(parameter.value);
}

export function parameterAsRate(parameter: DatedParameter): number {
  if (parameter.unit !== "EA_PERCENT") {
    throw new TypeError("El parámetro " + parameter.id + " está en " + parameter.unit + " y no se puede leer como tasa.");
  }
  return parameter.value / 100;
}

export function parameterPeriodLabel(parameter: DatedParameter): string {
  if (parameter.effectiveTo === undefined) return "Desde " + parameter.effectiveFrom;
  return parameter.effectiveFrom + " a " + parameter.effectiveTo;
}
