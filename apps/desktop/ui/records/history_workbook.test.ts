import { describe, expect, it } from "vitest";
import type { TaxHistoryRow } from "../shell/replies";
import { history_workbook_sheets, type HistoryExport } from "./history_workbook";
import type { CellObject } from "./xlsx";

function row(id: string, snapshotJson: string): TaxHistoryRow {
  return {
    id, tributo: "retefuente", operationDate: "2026-03-01", calculatedAt: "2026-03-01T10:20:30.000Z", concept: "compras",
    baseMinor: 150000000, rate: 0.025, amountMinor: 3750000, state: "PRODUCTIVE_VERIFIED", blocked: false,
    ruleset: null, rulesetVersion: null, profileId: null, profileName: null, supplierName: null, supplierDocument: null,
    note: null, snapshotJson,
  };
}

// Stands in for the history screen's own columns and row texts.
const fuente: HistoryExport = {
  columnas: ["Fecha de operación", "Base", "Valor", "Nota"],
  filas: (rows) => rows.map((r) => [r.operationDate, r.baseMinor === null ? null : r.baseMinor / 100, null, r.note]),
  respuestas: (r) => {
    try {
      return (JSON.parse(r.snapshotJson) as { respuestas: [] }).respuestas ?? [];
    } catch {
      return null;
    }
  },
  tributo: (code) => (code === "retefuente" ? "ReteFuente" : code),
};

describe("history_workbook_sheets", () => {
  it("writes the history rows with Base and Valor as numbers", () => {
    const [historial] = history_workbook_sheets([row("1", "{}")], fuente);
    expect(historial.nombre).toBe("Historial");
    const cells = historial.filas[1] as CellObject[];
    expect(cells.map((c) => c.v)).toEqual(["2026-03-01", 1500000, "", ""]);
    expect(cells[1].e?.fmt).toBe("moneda");
    expect((historial.filas[0] as CellObject[]).map((c) => c.e?.h)).toEqual(["left", "right", "right", "left"]);
  });

  it("lists each answer with its source code and skips unreadable snapshots", () => {
    const answers = JSON.stringify({ respuestas: [{ etiqueta: "Base", valorLegible: "$ 1.500.000", fuente: "supplier_memory" }] });
    const [, datos] = history_workbook_sheets([row("1", answers), row("2", "no es json")], fuente);
    expect(datos.nombre).toBe("Datos usados");
    expect(datos.filas).toHaveLength(2);
    expect((datos.filas[1] as CellObject[]).map((c) => c.v)).toEqual([
      "2026-03-01", "2026-03-01 10:20:30", "ReteFuente", "compras", "Base", "$ 1.500.000", "supplier_memory",
    ]);
  });

  it("holds only the header when no snapshot has answers", () => {
    const [, datos] = history_workbook_sheets([row("1", '{"respuestas":[]}'), row("2", "{}")], fuente);
    expect(datos.filas).toHaveLength(1);
  });
});
