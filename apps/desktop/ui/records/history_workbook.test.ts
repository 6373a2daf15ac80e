import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import { historyExportColumns } from "./history_rows";
import { ejecutarReteIca } from "../municipal/ica_run";
import type { TaxHistoryRow } from "../base/replies";
import { filaHistorial } from "../withholding/history";
import { historyWorkbookSheets } from "./history_workbook";
import type { CellObject, SheetSpec } from "../base/export/xlsx";

const { snapshot } = ejecutarReteIca({
  fecha: "2026-03-01", fechaProcedencia: "user", municipio: "11001", concepto: "compra", baseTexto: "5.000.000",
  ciiu: "", agente: "yes", proveedor: {},
}, undefined, new Date("2026-03-01T15:04:05.678Z"));
const saved: TaxHistoryRow = {
  ...filaHistorial(snapshot, { perfilNombre: "Mi empresa", proveedor: "Proveedor SAS", documento: "900.1", nota: "" }, "id-1"),
  baseMinor: 500000000,
};
const unreadable: TaxHistoryRow = { ...saved, id: "id-2", snapshotJson: "no es json" };
const noAnswers: TaxHistoryRow = { ...saved, id: "id-3", snapshotJson: JSON.stringify({ ...snapshot, respuestas: [] }) };

describe("history_workbook_sheets", () => {
  let historial: SheetSpec;
  let datos: SheetSpec;
  beforeAll(() => {
    // On Bogotá's clock the stored UTC time is still written as it is.
    vi.stubEnv("TZ", "America/Bogota");
    [historial, datos] = historyWorkbookSheets([saved, unreadable]);
  });
  afterAll(() => { vi.unstubAllEnvs(); });

  it("writes the 19 export columns, Base and Valor as numbers", () => {
    expect(historial.nombre).toBe("Historial");
    const header = historial.filas[0] as CellObject[];
    expect(header.map((c) => c.v)).toEqual(historyExportColumns);
    const base = historyExportColumns.indexOf("Base");
    expect(header[base].e?.h).toBe("right");
    expect((historial.filas[1] as CellObject[])[base]).toMatchObject({ v: 5000000, e: { fmt: "moneda" } });
    expect(historial.filas).toHaveLength(3);
    expect((historial.filas[2] as CellObject[])[historyExportColumns.indexOf("Procedencia de datos")].v).toBe("Snapshot ilegible");
  });

  it("lists each answer of a readable snapshot with its source code", () => {
    expect(datos.nombre).toBe("Datos usados");
    expect(datos.filas.length).toBe(1 + snapshot.respuestas.length);
    const first = (datos.filas[1] as CellObject[]).map((c) => c.v);
    const a = snapshot.respuestas[0];
    expect(first).toEqual([
      saved.operationDate ?? "", "2026-03-01 15:04:05", "ReteICA", saved.concept,
      a.etiqueta, a.valorLegible, a.fuente,
    ].map((v) => v ?? ""));
  });

  it("holds only the header when no snapshot has answers", () => {
    expect(historyWorkbookSheets([noAnswers, unreadable])[1].filas).toHaveLength(1);
  });

  it("skips stored answers that are no objects", () => {
    const odd: TaxHistoryRow = { ...saved, id: "id-4", snapshotJson: JSON.stringify({ ...snapshot, respuestas: [null, 7, "x", [], snapshot.respuestas[0]] }) };
    const [h, d] = historyWorkbookSheets([odd]);
    expect(d.filas).toHaveLength(2);
    expect((h.filas[1] as CellObject[])[historyExportColumns.indexOf("Procedencia de datos")].v).toBe("Municipio: Bogotá D.C. (11001) (tú)");
  });
});
