// A plain table of a record section: the browser's columns, one row per
// record, amounts as numbers so the spreadsheet can add them up.
import { read_number } from "../base/format";
import { body_style, header_row, HEADER_HEIGHT } from "./report_styles";
import type { CellSpec, SheetSpec } from "../base/export/xlsx";

export interface TableColumn {
  titulo: string;
  num: boolean;
}

const WIDTH_MIN = 12;
const WIDTH_MAX = 48;
const ROWS_MEASURED = 60;

export function table_sheet(nombre: string, columns: readonly TableColumn[], rows: readonly (readonly string[])[]): SheetSpec {
  const filas: CellSpec[][] = [header_row(columns.map((c) => c.titulo), (i) => columns[i].num)];
  for (const row of rows) {
    filas.push(columns.map((c, i) => {
      const text = row[i] ?? "";
      const n = c.num ? read_number(text) : null;
      return n !== null ? { v: n, e: { ...body_style, fmt: "moneda" } } : { v: text, e: body_style };
    }));
  }
  const anchos = columns.map((c, i) => {
    let w = Math.max(WIDTH_MIN, c.titulo.length + 6);
    for (const row of rows.slice(0, ROWS_MEASURED)) w = Math.max(w, Math.min(WIDTH_MAX, (row[i] ?? "").length + 2));
    return Math.min(WIDTH_MAX, w);
  });
  return { nombre, filas, anchos, altos: { 0: HEADER_HEIGHT }, congelarFilas: 1, filtroEnFila: 0 };
}
