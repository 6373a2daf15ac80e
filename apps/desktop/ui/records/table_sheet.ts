// A plain table of a record section: the browser's columns, one row per
// record, amounts as numbers so the spreadsheet can add them up.
import { readNumber } from "../base/format";
import { bodyStyle, headerRow, HEADER_HEIGHT } from "./report_styles";
import type { CellSpec, SheetSpec } from "../base/export/xlsx";

export interface TableColumn {
  titulo: string;
  num: boolean;
}

const WIDTH_MIN = 12;
const WIDTH_MAX = 48;
const ROWS_MEASURED = 60;

export function tableSheet(nombre: string, columns: readonly TableColumn[], rows: readonly (readonly string[])[]): SheetSpec {
  const filas: CellSpec[][] = [headerRow(columns.map((c) => c.titulo), (i) => columns[i].num)];
  for (const row of rows) {
    filas.push(columns.map((c, i) => {
      const text = row[i] ?? "";
      const n = c.num ? readNumber(text) : null;
      return n !== null ? { v: n, e: { ...bodyStyle, fmt: "moneda" } } : { v: text, e: bodyStyle };
    }));
  }
  const anchos = columns.map((c, i) => {
    let w = Math.max(WIDTH_MIN, c.titulo.length + 6);
    for (const row of rows.slice(0, ROWS_MEASURED)) w = Math.max(w, Math.min(WIDTH_MAX, (row[i] ?? "").length + 2));
    return Math.min(WIDTH_MAX, w);
  });
  return { nombre, filas, anchos, altos: { 0: HEADER_HEIGHT }, congelarFilas: 1, filtroEnFila: 0 };
}
