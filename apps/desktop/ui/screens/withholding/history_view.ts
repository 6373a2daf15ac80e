// The tax history as the history sub-tab shows and exports it: which saved
// rows the filters leave, the choices of the filters, the totals, and the CSV
// text. Rows keep the store's order; nothing is recalculated.
import type { TaxHistoryRow } from "../../base/replies";
import { historyExportColumns, historyExportRows, type CeldaHistorial } from "../../records/history_rows";

export interface FiltrosHistorial {
  busqueda: string;
  tributo: string;
  perfil: string;
  desde: string;
  hasta: string;
}

export const filtrosHistorialIniciales: FiltrosHistorial = { busqueda: "", tributo: "", perfil: "", desde: "", hasta: "" };

export const tributosDelFiltro = ["retefuente", "reteiva", "pago_exterior", "reteica"] as const;

function textoBuscable(f: TaxHistoryRow): string {
  return [f.concept, f.supplierName, f.supplierDocument, f.profileName, f.note].map((v) => v ?? "").join(" ").toLowerCase();
}

// Accents are not folded: "panaderia" does not find "Panadería".
export function filasVisibles(filas: readonly TaxHistoryRow[], filtros: FiltrosHistorial): TaxHistoryRow[] {
  const buscado = filtros.busqueda.trim().toLowerCase();
  return filas.filter((f) => {
    if (buscado !== "" && !textoBuscable(f).includes(buscado)) return false;
    if (filtros.tributo !== "" && f.tributo !== filtros.tributo) return false;
    if (filtros.perfil !== "" && f.profileName !== filtros.perfil) return false;
    const fecha = f.operationDate ?? "";
    if (filtros.desde !== "" && fecha < filtros.desde) return false;
    if (filtros.hasta !== "" && fecha > filtros.hasta) return false;
    return true;
  });
}

/** The distinct profile names, by character code; empty when no row has one. */
export function perfilesDelHistorial(filas: readonly TaxHistoryRow[]): string[] {
  const nombres = new Set<string>();
  for (const f of filas) if (f.profileName) nombres.add(f.profileName);
  return [...nombres].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
}

/** The withheld centavos of the rows; blocked rows have none and add nothing. */
export function totalRetenido(filas: readonly TaxHistoryRow[]): number {
  return filas.reduce((suma, f) => suma + (f.amountMinor ?? 0), 0);
}

const NECESITA_COMILLAS = /[";\r\n]/;
// A spreadsheet program reads a cell that begins like this as a formula; the
// texts come from the phone and from packages, so none may run as one.
const PARECE_FORMULA = /^[=+\-@\t\r]/;

function celdaCsv(celda: CeldaHistorial): string {
  let texto = celda === null ? "" : String(celda);
  if (typeof celda === "string" && PARECE_FORMULA.test(texto)) texto = `'${texto}`;
  return NECESITA_COMILLAS.test(texto) ? `"${texto.replace(/"/g, '""')}"` : texto;
}

/** Semicolon-separated, CR LF after every row, with a byte order mark for spreadsheet programs. */
export function historialCsv(filas: readonly TaxHistoryRow[]): string {
  const tabla: CeldaHistorial[][] = [[...historyExportColumns], ...historyExportRows(filas)];
  return `\uFEFF${tabla.map((fila) => fila.map(celdaCsv).join(";") + "\r\n").join("")}`;
}

export function nombreCsvHistorial(hoy: string): string {
  return `ZUNDA_Historial_tributario_${hoy}.csv`;
}
