import { describe, expect, it } from "vitest";
import { calculationRecord } from "./calculation_record";

const NOW = "2026-03-10T15:00:00.000Z";

describe("calculation record", () => {
  it("keeps the result as the nearest whole peso, halves upward", () => {
    const r = calculationRecord(
      { kind: "prestamo", etiqueta: "Cuota mensual", monto: 936496.5, explicacion: "x", inputs: { meses: "12" } },
      "desk-1", NOW);
    expect(r).toEqual({
      id: "desk-1", kind: "prestamo", resultLabel: "Cuota mensual", resultAmount: 936497, explanation: "x",
      inputs: { meses: "12" }, ruleSetVersion: "redirazora", createdAt: NOW, updatedAt: NOW,
    });
  });

  it("leaves resultAmount out when the result is no amount", () => {
    const r = calculationRecord({ kind: "tasas", etiqueta: "Efectiva anual equivalente", explicacion: "", inputs: {} },
      "desk-2", NOW);
    expect("resultAmount" in r).toBe(false);
  });
});
