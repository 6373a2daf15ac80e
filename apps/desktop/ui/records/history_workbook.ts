// The tax-history workbook: the history rows as the history screen exports
// them, and one line per answer that fed each calculation. The columns, row
// texts and snapshot reading are the history export's own, so the CSV and
// the spreadsheet say the same.
import { etiquetaTributo } from "../withholding/display_texts";
import { historyExportRows, historyExportColumns, calculationDateText } from "./history_rows";
import { readHistorySnapshot } from "../withholding/history";
import { isPlainObject } from "../rules";
import { textOf } from "../base/format";
import type { TaxHistoryRow } from "../base/replies";
import { tableSheet } from "./table_sheet";
import type { SheetSpec } from "../base/export/xlsx";

const NUMERIC = new Set(["Base", "Valor"]);
const DATA_TITLES = ["Fecha de operación", "Fecha de cálculo", "Tributo", "Concepto", "Dato", "Valor", "Procedencia"];

export function historyWorkbookSheets(rows: readonly TaxHistoryRow[]): SheetSpec[] {
  const historial = tableSheet(
    "Historial",
    historyExportColumns.map((titulo) => ({ titulo, num: NUMERIC.has(titulo) })),
    historyExportRows(rows).map((row) => row.map((v) => (v === null ? "" : String(v)))),
  );
  const datos: string[][] = [];
  for (const row of rows) {
    // A stored answer is passed on unchecked: one that is no object is skipped.
    for (const answer of readHistorySnapshot(row)?.respuestas ?? []) {
      if (!isPlainObject(answer)) continue;
      datos.push([
        row.operationDate ?? "", calculationDateText(row.calculatedAt), etiquetaTributo(row.tributo), row.concept,
        textOf(answer.etiqueta), textOf(answer.valorLegible), textOf(answer.fuente),
      ]);
    }
  }
  return [historial, tableSheet("Datos usados", DATA_TITLES.map((titulo) => ({ titulo, num: false })), datos)];
}
