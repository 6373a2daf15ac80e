// The tax history as the history sub-tab shows and exports it: which saved
// rows the filters leave, the choices of the filters, the totals, and the CSV
// text. Rows keep the store's order; nothing is recalculated.
import type { TaxHistoryRow } from "../../base/replies";
import { historyExportColumns, historyExportRows, type HistoryCell } from "../../records/history_rows";

export interface HistoryFilters {
  busqueda: string;
  tributo: string;
  perfil: string;
  desde: string;
  hasta: string;
}

export const initialHistoryFilters: HistoryFilters = { busqueda: "", tributo: "", perfil: "", desde: "", hasta: "" };

export const filterTributos = ["retefuente", "reteiva", "pago_exterior", "reteica"] as const;

function searchableText(f: TaxHistoryRow): string {
  return [f.concept, f.supplierName, f.supplierDocument, f.profileName, f.note].map((v) => v ?? "").join(" ").toLowerCase();
}

// Accents are not folded: "panaderia" does not find "Panadería".
export function visibleRows(filas: readonly TaxHistoryRow[], filters: HistoryFilters): TaxHistoryRow[] {
  const wanted = filters.busqueda.trim().toLowerCase();
  return filas.filter((f) => {
    if (wanted !== "" && !searchableText(f).includes(wanted)) return false;
    if (filters.tributo !== "" && f.tributo !== filters.tributo) return false;
    if (filters.perfil !== "" && f.profileName !== filters.perfil) return false;
    const fecha = f.operationDate ?? "";
    if (filters.desde !== "" && fecha < filters.desde) return false;
    if (filters.hasta !== "" && fecha > filters.hasta) return false;
    return true;
  });
}

/** The distinct profile names, by character code; empty when no row has one. */
export function historyProfiles(filas: readonly TaxHistoryRow[]): string[] {
  const names = new Set<string>();
  for (const f of filas) if (f.profileName) names.add(f.profileName);
  return [...names].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
}

/** The withheld centavos of the rows; blocked rows have none and add nothing. */
export function totalWithheld(filas: readonly TaxHistoryRow[]): number {
  return filas.reduce((sum, f) => sum + (f.amountMinor ?? 0), 0);
}

const NEEDS_QUOTES = /[";\r\n]/;
// A spreadsheet program reads a cell that begins like this as a formula; the
// texts come from the phone and from packages, so none may run as one.
const LOOKS_LIKE_FORMULA = /^[=+\-@\t\r]/;

function csvCell(cell: HistoryCell): string {
  let text = cell === null ? "" : String(cell);
  if (typeof cell === "string" && LOOKS_LIKE_FORMULA.test(text)) text = `'${text}`;
  return NEEDS_QUOTES.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

/** Semicolon-separated, CR LF after every row, with a byte order mark for spreadsheet programs. */
export function historialCsv(filas: readonly TaxHistoryRow[]): string {
  const tabla: HistoryCell[][] = [[...historyExportColumns], ...historyExportRows(filas)];
  return `\uFEFF${tabla.map((row) => row.map(csvCell).join(";") + "\r\n").join("")}`;
}

export function historyCsvName(today: string): string {
  return `ZUNDA_Historial_tributario_${today}.csv`;
}
