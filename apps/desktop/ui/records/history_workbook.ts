// The tax-history workbook: the history rows as the history screen exports
// them, and one line per answer that fed each calculation. The columns, row
// texts and snapshot reading are the history export's own, so the CSV and
// the spreadsheet say the same.
import { etiquetaTributo } from "../withholding/display_texts";
import { filasExportHistorial, columnasExportHistorial, read_history_snapshot } from "./history_rows";
import { text_of } from "../base/format";
import type { TaxHistoryRow } from "../base/replies";
import { table_sheet } from "./table_sheet";
import type { SheetSpec } from "../base/export/xlsx";

const NUMERIC = new Set(["Base", "Valor"]);
const DATOS_TITLES = ["Fecha de operación", "Fecha de cálculo", "Tributo", "Concepto", "Dato", "Valor", "Procedencia"];

export function calculated_at_text(calculatedAt: string): string {
  return calculatedAt.slice(0, 19).replace("T", " ");
}

export function history_workbook_sheets(rows: readonly TaxHistoryRow[]): SheetSpec[] {
  const historial = table_sheet(
    "Historial",
    columnasExportHistorial.map((titulo) => ({ titulo, num: NUMERIC.has(titulo) })),
    filasExportHistorial(rows).map((row) => row.map((v) => (v === null ? "" : String(v)))),
  );
  const datos: string[][] = [];
  for (const row of rows) {
    for (const answer of read_history_snapshot(row)?.respuestas ?? []) {
      datos.push([
        row.operationDate ?? "", calculated_at_text(row.calculatedAt), etiquetaTributo(row.tributo), row.concept,
        text_of(answer.etiqueta), text_of(answer.valorLegible), text_of(answer.fuente),
      ]);
    }
  }
  return [historial, table_sheet("Datos usados", DATOS_TITLES.map((titulo) => ({ titulo, num: false })), datos)];
}
