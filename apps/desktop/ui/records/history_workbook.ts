// The tax-history workbook: the history rows as the history screen exports
// them, and one line per answer that fed each calculation. The columns, the
// row texts and the snapshot reading belong to the history screen's own
// module, which hands them in, so both exports of the history say the same.
import type { TaxHistoryRow } from "../shell/replies";
import { text_of } from "../shell/format";
import { table_sheet } from "./table_sheet";
import type { SheetSpec } from "./xlsx";

export interface HistoryAnswer {
  etiqueta?: unknown;
  valorLegible?: unknown;
  fuente?: unknown;
}

export interface HistoryExport {
  columnas: readonly string[]; // the 19 export titles
  filas: (rows: readonly TaxHistoryRow[]) => readonly (readonly (string | number | null)[])[];
  respuestas: (row: TaxHistoryRow) => readonly HistoryAnswer[] | null; // null when the snapshot does not read
  tributo: (code: string) => string; // the tributo's label, else the code
}

const NUMERIC = new Set(["Base", "Valor"]);
const DATOS_TITLES = ["Fecha de operación", "Fecha de cálculo", "Tributo", "Concepto", "Dato", "Valor", "Procedencia"];

export function calculated_at_text(calculatedAt: string): string {
  return calculatedAt.slice(0, 19).replace("T", " ");
}

export function history_workbook_sheets(rows: readonly TaxHistoryRow[], fuente: HistoryExport): SheetSpec[] {
  const historial = table_sheet(
    "Historial",
    fuente.columnas.map((titulo) => ({ titulo, num: NUMERIC.has(titulo) })),
    fuente.filas(rows).map((row) => row.map((v) => (v === null ? "" : String(v)))),
  );
  const datos: string[][] = [];
  for (const row of rows) {
    for (const answer of fuente.respuestas(row) ?? []) {
      datos.push([
        row.operationDate ?? "", calculated_at_text(row.calculatedAt), fuente.tributo(row.tributo), row.concept,
        text_of(answer.etiqueta), text_of(answer.valorLegible), text_of(answer.fuente),
      ]);
    }
  }
  return [historial, table_sheet("Datos usados", DATOS_TITLES.map((titulo) => ({ titulo, num: false })), datos)];
}
