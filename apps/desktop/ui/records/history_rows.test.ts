import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import type { TaxHistoryRow } from "../base/replies";
import { filaHistorial } from "../withholding/history";
import { datosUsadosTexto, etiquetaEstado, etiquetaTributo, formatoTarifa } from "../withholding/display_texts";
import { historyExportColumns, historyExportRows, pesosEnteros, calculationDateText } from "./history_rows";
import { readHistorySnapshot } from "../withholding/history";
import { ejecutarReteIca } from "../municipal/ica_run";
import { ejecutarRetefuente } from "../withholding/run";
import { crearSeleccion } from "../withholding/retefuente_concepts";

// Calculation times are written as stored, in UTC, whatever the computer's
// clock: these tests run on Bogotá's.
beforeAll(() => { vi.stubEnv("TZ", "America/Bogota"); });
afterAll(() => { vi.unstubAllEnvs(); });

describe("shared formats", () => {
  it.each([[0.025, "2,5 %"], [0.04, "4 %"], [0.11, "11 %"], [0, "0 %"], [0.00966, "0,97 %"], [null, ""]])("rate %s is «%s»", (tarifa, text) => {
    expect(formatoTarifa(tarifa)).toBe(text);
  });

  it("labels known codes and passes others through", () => {
    expect([etiquetaTributo("reteica"), etiquetaTributo("pago_exterior"), etiquetaTributo("otro")]).toEqual(["ReteICA", "Pago al exterior", "otro"]);
    expect([etiquetaEstado("PENDING_REVIEW"), etiquetaEstado("DEMO_ONLY"), etiquetaEstado("X")]).toEqual(["Pendiente de revisión", "Solo demostración", "X"]);
    expect(etiquetaTributo("toString")).toBe("toString");
    expect(datosUsadosTexto({ respuestas: [
      { id: "a", etiqueta: "Municipio", valor: "05001", valorLegible: "Medellín (05001)", fuente: "profile" },
      { id: "b", etiqueta: "Dato", valor: "x", valorLegible: "X", fuente: "otra" as never },
    ] })).toBe("Municipio: Medellín (05001) (perfil); Dato: X (otra)");
  });
});

describe("history export rows", () => {
  const { snapshot } = ejecutarReteIca({
    fecha: "2026-03-01", fechaProcedencia: "user", municipio: "11001", concepto: "compra", baseTexto: "5.000.000",
    ciiu: "", agente: "yes", proveedor: {},
  }, undefined, new Date("2026-03-01T15:04:05.678Z"));
  const row: TaxHistoryRow = filaHistorial(snapshot, { perfilNombre: "Mi empresa", proveedor: "Proveedor SAS", documento: "900.1", nota: "ojo" }, "id-1");

  it("has the 19 titles in order", () => {
    expect(historyExportColumns).toHaveLength(19);
    expect(historyExportColumns[0]).toBe("Fecha de operación");
    expect(historyExportColumns[18]).toBe("Nota");
  });

  it("writes a saved ReteICA row with its grounds, block, warning and answers", () => {
    const [cells] = historyExportRows([row]);
    expect(cells).toHaveLength(19);
    expect(cells.slice(0, 14)).toEqual([
      "2026-03-01", "2026-03-01 15:04:05", "ReteICA", "Bogotá D.C. · compras", "Mi empresa", "Proveedor SAS", "900.1",
      null, "", null, "Pendiente de revisión", "Bloqueado: sin importe", "RETEICA_11001", "2026.10.0-pendiente",
    ]);
    expect(cells[14]).toBe("2002-07-01");
    expect(String(cells[15]).split("; ")[0]).toBe("Acuerdo 65 de 2002");
    expect(cells[16]).toBe(
      "ReteICA: No determinada: Falta la parametrización municipal verificada de Bogotá D.C.: quedan 6 punto(s) por verificar, que se listan en «Qué falta». | "
      + "Faltan 6 punto(s) por verificar antes de calcular ReteICA en Bogotá D.C.; por eso no se calculó.");
    expect(cells[17]).toBe("Municipio: Bogotá D.C. (11001) (tú); Compra o servicio: Compra (tú); El pagador es agente de retención de ICA: Sí (tú)");
    expect(cells[18]).toBe("ojo");
  });

  it("rounds amounts to whole pesos and marks an unreadable snapshot", () => {
    const other: TaxHistoryRow = {
      ...row, tributo: "retefuente", operationDate: null, baseMinor: 100_050, amountMinor: 2_549, rate: 0.025, blocked: false,
      profileName: null, supplierName: null, supplierDocument: null, note: null, ruleset: null, rulesetVersion: null, snapshotJson: "{no",
    };
    const [cells] = historyExportRows([other]);
    expect(cells.slice(0, 13)).toEqual(["", "2026-03-01 15:04:05", "ReteFuente", "Bogotá D.C. · compras", "", "", "", 1001, "2,5 %", 25, "Pendiente de revisión", "Calculado", ""]);
    expect(cells.slice(14)).toEqual(["", "", "", "Snapshot ilegible", ""]);
    expect(readHistorySnapshot(other)).toBeUndefined();
    expect(readHistorySnapshot({ snapshotJson: '{"tributo":"reteica","estado":"PENDING_REVIEW","concepto":"x"}' })).toMatchObject({ snapshotVersion: 1, desglose: [], respuestas: [] });
    expect([pesosEnteros(null), pesosEnteros(150), pesosEnteros(149)]).toEqual([null, 2, 1]);
  });

  it.each([
    [250, 3], [-250, -2], [-251, -3], [-249, -2], [-50, 0], [-150, -1], [0, 0],
    [9_007_199_254_740_991, 90_071_992_547_410], [-9_007_199_254_740_991, -90_071_992_547_410],
  ])("shows %i centavos as %i pesos, halves toward positive infinity", (minor, pesos) => {
    expect(pesosEnteros(minor)).toBe(pesos);
  });
});

describe("grounds of a saved income-tax row", () => {
  const { snapshot } = ejecutarRetefuente({
    fecha: "2026-08-20", fechaProcedencia: "user", baseTexto: "1.000.000",
    respuestas: { payerIsSimple: "no", payerIsIncomeWithholdingAgent: "yes" }, seleccion: crearSeleccion("servicios", "general"),
  }, { ahora: new Date("2026-08-20T15:04:05.123Z") });
  const row = filaHistorial(snapshot, {}, "id-2");

  it("stores and exports the UVT resolution by its bare id", () => {
    const ids = ["et-art-392", "decreto-1625-2016", "decreto-572-2025", "dian-oficio-12327-2025", "res-dian-000238-2025"];
    expect(snapshot.fundamentos).toEqual(ids);
    expect(row.snapshotJson).toContain(`"fundamentos":${JSON.stringify(ids)}`);
    expect(row.snapshotJson).not.toContain("Resolución DIAN");
    expect(String(historyExportRows([row])[0][15]).split("; ")).toEqual([
      "Art. 392 E.T. — Se efectúa sobre honorarios, comisiones, servicios y arrendamientos",
      "Decreto 1625 de 2016 (DUR) — Decreto Único Reglamentario en materia tributaria",
      "Decreto 572 de 2025 — Bases y tarifas de retención en la fuente a título de renta",
      "Concepto DIAN 12327 de 2025 — La base mínima de servicios se analiza por pago o abono en cuenta individual",
      "res-dian-000238-2025",
    ]);
  });
});

describe("calculation time", () => {
  it.each([
    ["2026-03-01T15:04:05.123Z", "2026-03-01 15:04:05"],
    ["2026-12-16T02:10:00Z", "2026-12-16 02:10:00"],
    ["2026-12-16T02:10:00+00:00", "2026-12-16 02:10:00"],
    ["no es fecha T", "no es fecha  "],
  ])("writes %s as %s", (calculatedAt, text) => {
    expect(calculationDateText(calculatedAt)).toBe(text);
  });
});
