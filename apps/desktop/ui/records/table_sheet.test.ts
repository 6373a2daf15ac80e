import { describe, expect, it } from "vitest";
import { sectionColumns } from "../base/sections";
import type { SectionRecord } from "../base/records_model";
import { tableSheet } from "./table_sheet";
import type { CellObject } from "../base/export/xlsx";

describe("tableSheet", () => {
  it("writes numeric columns as numbers and everything else as text", () => {
    const calc: SectionRecord = {
      id: "calculation:1", tipo: "calculation", recibido: "",
      d: { createdAt: "2026-05-01T10:00:00Z", kind: "uvt", resultLabel: "Retención", resultAmount: 1500 },
    };
    const cols = sectionColumns.calculos;
    const s = tableSheet("Cálculos", cols, [cols.map((c) => c.valor(calc)), ["x", "", "", "no", ""]]);
    const row = s.filas[1] as CellObject[];
    expect(row[0]).toEqual({ v: "2026-05-01", e: { borde: true, v: "center" } });
    expect(row[3]).toEqual({ v: 1500, e: { borde: true, v: "center", fmt: "moneda" } });
    expect((s.filas[2] as CellObject[])[3].v).toBe("no");
    expect((s.filas[2] as CellObject[])[6].v).toBe("");
    expect((s.filas[0] as CellObject[])[3].e?.h).toBe("right");
    expect(s).toMatchObject({ nombre: "Cálculos", congelarFilas: 1, filtroEnFila: 0, altos: { 0: 22 } });
  });

  it("sizes columns between 12 and 48 by title and the first 60 rows", () => {
    const rows = [["a", "x".repeat(20), "y".repeat(100)], ...Array.from({ length: 60 }, () => ["", "", ""]), ["z".repeat(40), "", ""]];
    const s = tableSheet("T", [{ titulo: "A", num: false }, { titulo: "Columna", num: false }, { titulo: "C", num: false }], rows);
    expect(s.anchos).toEqual([12, 22, 48]);
  });
});
