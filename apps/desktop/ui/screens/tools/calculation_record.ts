// The calculation record that "Guardar en el historial" writes for a tool's
// result: a new desktop record each time, never queued for the phone.

import { DESKTOP_RULESET_VERSION, type Calculation } from "../../base/payloads";
import { roundToInteger } from "../../rules/money";

/** What a tool's result hands its save button: the record is built from it at the click. */
export interface CalculationToSave {
  kind: string;
  etiqueta: string;
  /** The headline amount in pesos; absent when the result is not an amount. */
  monto?: number;
  explicacion: string;
  inputs: Readonly<Record<string, string>>;
}

export function calculationRecord(g: CalculationToSave, id: string, now: string): Calculation {
  const record: Calculation = {
    id,
    kind: g.kind,
    resultLabel: g.etiqueta,
    explanation: g.explicacion,
    inputs: { ...g.inputs },
    ruleSetVersion: DESKTOP_RULESET_VERSION,
    createdAt: now,
    updatedAt: now,
  };
  if (g.monto !== undefined && Number.isFinite(g.monto)) record.resultAmount = roundToInteger(g.monto);
  return record;
}
