// What the records browser shows of a section: each record's cells, the filter
// options, the rows left by the search, filters, date range and sort, and the
// texts and workbooks made of those rows. Pure functions of the records and the
// criteria, so the screen only has to remember the criteria.
import { localDateTime, readNumber } from "../../base/format";
import { formatInteger } from "../../rules";
import { isDeskRecord } from "../../base/payloads";
import type { SectionRecord, SectionId } from "../../base/records_model";
import { recordSections, sectionColumns, type ColumnDef } from "../../base/sections";
import { agendaSheet, legendSheet, monthSheets } from "../../records/agenda_sheets";
import { invoiceRow, invoiceSheets } from "../../records/invoice_sheets";
import { reportFileName } from "../../base/export/save";
import { tableSheet } from "../../records/table_sheet";
import type { SheetSpec } from "../../base/export/xlsx";

/** A record together with its cells, in column order, and the text a search looks in. */
export interface VisibleRow {
  r: SectionRecord;
  celdas: string[];
  busqueda: string;
}

export interface SortOrder {
  col: number;
  asc: boolean;
}

export interface Criteria {
  query: string;
  filtros: Readonly<Record<string, string>>; // column title to the chosen value; "" is all
  desde: string; // YYYY-MM-DD or "" for an open bound
  hasta: string;
  orden: SortOrder | null;
}

export function sectionDef(id: SectionId) {
  return recordSections.find((s) => s.id === id) ?? recordSections[0];
}

export function columnsOf(id: SectionId): readonly ColumnDef[] {
  return sectionColumns[id];
}

// The columns that say what a row is: the pinned amount never covers them.
const namingColumns: Readonly<Record<SectionId, readonly string[]>> = {
  facturas: ["N.º factura", "Emisor"],
  proveedores: ["Proveedor"],
  agenda: ["Título"],
  calculos: ["Nombre / resultado"],
  perfiles: ["Perfil"],
};

/** The cells that name a row, in column order: its first, which takes the focus for it, and the naming columns. */
export function namingCells(id: SectionId): number[] {
  return columnsOf(id).flatMap((c, i) => (i === 0 || namingColumns[id].includes(c.titulo) ? [i] : []));
}

// Numeric columns are right-aligned; the last of them, the section's amount, is
// pinned at the table's right edge while the box leaves the naming columns room.
export function columnClasses(id: SectionId): (string | undefined)[] {
  const columns = columnsOf(id);
  const amount = columns.map((c) => c.num === true).lastIndexOf(true);
  return columns.map((c, i) => (i === amount ? "num fija" : c.num ? "num" : undefined));
}

// The header cells' classes: a naming column is marked for the pinning's measure.
export function headClasses(id: SectionId): (string | undefined)[] {
  return columnClasses(id).map((k, i) => (namingColumns[id].includes(columnsOf(id)[i].titulo) ? [k, "nombra"].filter(Boolean).join(" ") : k));
}

export function hasDateRange(columns: readonly ColumnDef[]): boolean {
  return columns.length > 0 && columns[0].titulo === "Fecha";
}

// The agenda opens sorted by its date, nearest first; the other sections in the model's order.
export function defaultSort(id: SectionId): SortOrder | null {
  return id === "agenda" ? { col: 0, asc: true } : null;
}

export function initialCriteria(id: SectionId): Criteria {
  return { query: "", filtros: {}, desde: "", hasta: "", orden: defaultSort(id) };
}

// The search text is made here, once per change of the records, so that a
// keystroke only compares texts.
export function rowCells(records: readonly SectionRecord[], columns: readonly ColumnDef[]): VisibleRow[] {
  return records.map((r) => {
    const cells = columns.map((c) => c.valor(r));
    return { r, celdas: cells, busqueda: cells.map((t) => t.toLowerCase()).join(" ") };
  });
}

const optionOrder = new Intl.Collator("es");
const sortOrder = new Intl.Collator("es", { numeric: true });

// Per filterable column with at least two distinct values, those values in Spanish order.
export function filterOptions(filas: readonly VisibleRow[], columns: readonly ColumnDef[]): Map<string, string[]> {
  const out = new Map<string, string[]>();
  columns.forEach((c, i) => {
    if (!c.filtro) return;
    const values = new Set<string>();
    for (const f of filas) if (f.celdas[i] !== "") values.add(f.celdas[i]);
    if (values.size >= 2) out.set(c.titulo, [...values].sort(optionOrder.compare));
  });
  return out;
}

function compareCells(a: string, b: string, num: boolean): number {
  if (!num) return sortOrder.compare(a, b);
  const x = readNumber(a) ?? -Infinity;
  const y = readNumber(b) ?? -Infinity;
  return x === y ? 0 : x < y ? -1 : 1;
}

// The rows in the order of the sort column; the model's order without one. The
// sort is stable, so filtering these rows later gives the same rows in the same
// order as sorting the filtered ones: the screen sorts once per sort change and
// only filters on a keystroke.
export function sortedRows(filas: readonly VisibleRow[], columns: readonly ColumnDef[], order: SortOrder | null): readonly VisibleRow[] {
  if (order === null || order.col < 0 || order.col >= columns.length) return filas;
  const num = columns[order.col].num;
  const sign = order.asc ? 1 : -1;
  return [...filas].sort((a, b) => sign * compareCells(a.celdas[order.col], b.celdas[order.col], num));
}

// The rows left by the search, the filters and the date range, in the order given.
export function filteredRows(filas: readonly VisibleRow[], columns: readonly ColumnDef[], c: Criteria): VisibleRow[] {
  const q = c.query.trim().toLowerCase();
  const chosen: [number, string][] = [];
  for (const [titulo, value] of Object.entries(c.filtros)) {
    if (value === "") continue;
    const i = columns.findIndex((col) => col.titulo === titulo);
    if (i >= 0) chosen.push([i, value]);
  }
  const dates = hasDateRange(columns);
  const desde = dates ? c.desde : "";
  const hasta = dates ? c.hasta : "";
  return filas.filter((f) => {
    if (q !== "" && !f.busqueda.includes(q)) return false;
    for (const [i, value] of chosen) if (f.celdas[i] !== value) return false;
    if (desde !== "" && (f.celdas[0] === "" || f.celdas[0] < desde)) return false;
    if (hasta !== "" && f.celdas[0] > hasta) return false;
    return true;
  });
}

// The rows the browser shows for the criteria: sorted, then filtered.
export function browserRows(filas: readonly VisibleRow[], columns: readonly ColumnDef[], c: Criteria): VisibleRow[] {
  return filteredRows(sortedRows(filas, columns, c.orden), columns, c);
}

// A click on a column title: a new column sorts ascending, the sort column turns
// descending, and a third click leaves the rows unsorted.
export function nextSort(order: SortOrder | null, col: number): SortOrder | null {
  if (order === null || order.col !== col) return { col, asc: true };
  if (order.asc) return { col, asc: false };
  return null;
}

export function hasCriteria(c: Criteria): boolean {
  return c.query !== "" || c.desde !== "" || c.hasta !== "" || Object.values(c.filtros).some((v) => v !== "");
}

export function countText(visible: number, total: number): string {
  return `${formatInteger(visible)} de ${formatInteger(total)}`;
}

const cellLine = (text: string): string => text.replace(/[\t\r\n]+/g, " ");

// Tab-separated, as a spreadsheet takes it when pasted: titles, then one line per row.
export function copyText(columns: readonly ColumnDef[], filas: readonly VisibleRow[]): string {
  const lines = [columns.map((c) => cellLine(c.titulo)).join("\t")];
  for (const f of filas) lines.push(f.celdas.map(cellLine).join("\t"));
  return lines.join("\n");
}

export function copiedMessage(n: number): string {
  return `${n} fila(s) copiadas. Pégalas en Excel con Ctrl+V.`;
}

export const COPY_FAILED = "No se pudo copiar al portapapeles.";

export interface Totals {
  n: number;
  sub: number;
  iva: number;
  total: number;
}

export function invoiceTotals(filas: readonly VisibleRow[]): Totals {
  const t: Totals = { n: 0, sub: 0, iva: 0, total: 0 };
  for (const f of filas) {
    const row = invoiceRow(f.r);
    t.n += 1;
    t.sub += row.sub ?? 0;
    t.iva += row.iva ?? 0;
    t.total += row.total ?? 0;
  }
  return t;
}

export interface Download {
  nombre: string;
  hojas: SheetSpec[];
}

const MONTHS_SHOWN = 3;
const SHEET_NAME_MAX = 31;

// The workbook of the visible rows, in the visible order.
export function sectionDownload(id: SectionId, filas: readonly VisibleRow[], today: string): Download {
  const records = filas.map((f) => f.r);
  if (id === "agenda") {
    const year = Number(today.slice(0, 4));
    const month0 = Number(today.slice(5, 7)) - 1;
    return {
      nombre: reportFileName("Agenda", today),
      hojas: [agendaSheet(records, today), ...monthSheets(records, year, month0, MONTHS_SHOWN, today), legendSheet()],
    };
  }
  if (id === "facturas") return { nombre: reportFileName("Facturas", today), hojas: invoiceSheets(records) };
  const titulo = sectionDef(id).titulo;
  return {
    nombre: reportFileName(titulo.split(" ")[0], today),
    hojas: [tableSheet(Array.from(titulo).slice(0, SHEET_NAME_MAX).join(""), columnsOf(id), filas.map((f) => f.celdas))],
  };
}

export interface BrowserEntry {
  titulo: string;
  texto: string;
}

// The detail of a record: every non-empty cell, then where the record came from.
export function detailEntries(columns: readonly ColumnDef[], row: VisibleRow): BrowserEntry[] {
  const out: BrowserEntry[] = [];
  columns.forEach((c, i) => {
    if (row.celdas[i] !== "") out.push({ titulo: c.titulo, texto: row.celdas[i] });
  });
  out.push({ titulo: isDeskRecord(row.r.d) ? "Creado en el redirazora" : "Recibido", texto: localDateTime(row.r.recibido) ?? row.r.recibido });
  return out;
}
