import { describe, expect, it } from "vitest";
import type { TaxHistoryRow } from "../base/replies";
import { ejecutarRetefuente } from "./run";
import { filaHistorial } from "./history";
import { memoriaProveedor } from "./supplier_memory";
import { crearSeleccion } from "./retefuente_concepts";

describe("supplier memory", () => {
  const confirmed = { payerIsSimple: "no", payerIsIncomeWithholdingAgent: "yes", supplierIsSimple: "no", supplierPersonType: "natural", supplierResidence: "colombia", naturalPersonWithholdingTreatment: "ordinary_with_costs" };

  // A saved income-tax calculation of general services on 2026-08-20.
  const snapshotOf = (respuestas: Record<string, string>, memoria: Record<string, string> = {}, baseTexto = "1.000.000") => ejecutarRetefuente(
    { fecha: "2026-08-20", fechaProcedencia: "user", baseTexto, respuestas, seleccion: crearSeleccion("servicios", "general") },
    { memoria, ahora: new Date("2026-08-20T15:04:05.123Z") },
  ).snapshot;

  const row = (id: string, calculatedAt: string, documento: string | null, snapshotJson?: string, tributo = "retefuente"): TaxHistoryRow => ({
    ...filaHistorial(snapshotOf(confirmed), { documento: documento ?? undefined }, id),
    calculatedAt, tributo, ...(snapshotJson !== undefined ? { snapshotJson } : {}),
  });

  it("remembers the confirmed supplier answers of the newest matching row, whatever the punctuation", () => {
    const filas = [row("a", "2026-08-01T00:00:00.000Z", "900123456-7"), row("b", "2026-08-19T00:00:00.000Z", "9001234567")];
    const memory = memoriaProveedor(filas, "900.123.456-7");
    expect(memory).toEqual({ supplierPersonType: "natural", supplierIsSimple: "no", naturalPersonWithholdingTreatment: "ordinary_with_costs" });
    expect(memory.supplierResidence).toBeUndefined();
  });

  it("gives nothing for a document without digits, another tax, or another supplier", () => {
    expect(memoriaProveedor([row("a", "2026-08-01T00:00:00.000Z", "--")], "-.-")).toEqual({});
    expect(memoriaProveedor([row("a", "2026-08-01T00:00:00.000Z", "123", undefined, "reteiva")], "123")).toEqual({});
    expect(memoriaProveedor([row("a", "2026-08-01T00:00:00.000Z", "123")], "1234")).toEqual({});
    expect(memoriaProveedor([row("a", "2026-08-01T00:00:00.000Z", null)], "1")).toEqual({});
  });

  it("tries no older row when the newest one does not read", () => {
    const filas = [row("a", "2026-08-01T00:00:00.000Z", "123"), row("b", "2026-08-19T00:00:00.000Z", "123", "no es json")];
    expect(memoriaProveedor(filas, "123")).toEqual({});
  });

  it("takes the first of rows with the same time", () => {
    const other = snapshotOf({ ...confirmed, supplierPersonType: "legal_or_entity" });
    const filas = [row("a", "2026-08-19T00:00:00.000Z", "123", JSON.stringify(other)), row("b", "2026-08-19T00:00:00.000Z", "123")];
    expect(memoriaProveedor(filas, "123").supplierPersonType).toBe("legal_or_entity");
  });

  it("keeps a remembered answer remembered when it is saved again", () => {
    const second = snapshotOf({}, memoriaProveedor([row("a", "2026-08-01T00:00:00.000Z", "123")], "123"), "1");
    const sourceOf = (id: string) => second.respuestas.find((r) => r.id === id)?.fuente;
    expect(sourceOf("supplierPersonType")).toBe("supplier_memory");
    expect(sourceOf("supplierIsRTE")).toBe("suggested_default");
    const newRow = { ...filaHistorial(second, { documento: "123" }), calculatedAt: "2026-08-21T00:00:00.000Z" };
    expect(memoriaProveedor([newRow], "123")).toEqual({
      supplierPersonType: "natural", supplierIsSimple: "no", naturalPersonWithholdingTreatment: "ordinary_with_costs",
    });
  });
});
