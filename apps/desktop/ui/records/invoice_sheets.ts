// The invoice sheets: every invoice with a totals row that follows the user's
// filter (SUBTOTAL skips hidden rows), and the sums per supplier and per month
// as formulas over that sheet, each with its value cached for readers that do
// not recalculate.
import { fieldValue, objectOrEmpty, readNumber, textOf } from "../base/format";
import { invoiceDate } from "../base/home_summary";
import { invoiceOriginLabels, invoiceStatusLabels, labelOrCode, senderLabel } from "../base/labels";
import type { SectionRecord } from "../base/records_model";
import { bodyStyle, dateCell, headerRow, HEADER_HEIGHT, totalsStyle } from "./report_styles";
import type { CellSpec, CellStyle, SheetSpec } from "../base/export/xlsx";

export interface InvoiceRow {
  fecha: string;
  mes: string;
  numero: string;
  emisor: string;
  nit: string;
  cufe: string;
  sub: number | null;
  iva: number | null;
  total: number | null;
  concepto: string;
  estado: string;
  origen: string;
  nota: string;
  remitente: string;
}

export function invoiceRow(r: SectionRecord): InvoiceRow {
  const d = r.d;
  const fields = objectOrEmpty(d.fields);
  const field = (key: string): unknown => fieldValue(fields[key]);
  const fecha = invoiceDate(r);
  return {
    fecha,
    mes: fecha.slice(0, 7),
    numero: textOf(field("invoiceNumber")),
    emisor: textOf(field("issuerName")),
    nit: textOf(field("issuerDocument")),
    cufe: textOf(field("cufe")),
    sub: readNumber(field("subtotal")),
    iva: readNumber(field("vat")),
    total: readNumber(field("total")),
    concepto: textOf(d.conceptCode),
    estado: labelOrCode(invoiceStatusLabels, d.status),
    origen: labelOrCode(invoiceOriginLabels, d.origin),
    nota: textOf(d.note),
    remitente: senderLabel(d.remitente),
  };
}

const money = (n: number | null, e: CellStyle = bodyStyle): CellSpec => ({ v: n ?? "", e: { ...e, fmt: "moneda" } });
const count = (f: string, n: number, e: CellStyle = bodyStyle): CellSpec => ({ f, v: n, e: { ...e, fmt: "entero" } });
const sumOf = (f: string, n: number, e: CellStyle = bodyStyle): CellSpec => ({ f, v: n, e: { ...e, fmt: "moneda" } });
const totalsBlank: CellSpec = { e: totalsStyle };

interface Sums { n: number; sub: number; iva: number; total: number }

function addUp(rows: readonly InvoiceRow[]): Sums {
  return rows.reduce((s, r) => ({ n: s.n + 1, sub: s.sub + (r.sub ?? 0), iva: s.iva + (r.iva ?? 0), total: s.total + (r.total ?? 0) }),
    { n: 0, sub: 0, iva: 0, total: 0 });
}

const INVOICE_TITLES = [
  "Fecha", "N.º factura", "Emisor", "NIT emisor", "Subtotal", "IVA", "Total", "Concepto", "Estado", "Origen", "Mes",
  "CUFE", "Nota", "Remitente",
];

function invoicesSheet(rows: readonly InvoiceRow[], last: number): SheetSpec {
  const filas: CellSpec[][] = [headerRow(INVOICE_TITLES, (i) => i >= 4 && i <= 6)];
  for (const r of rows) {
    const e = bodyStyle;
    filas.push([
      dateCell(r.fecha, e), { v: r.numero, e }, { v: r.emisor, e }, { v: r.nit, e },
      money(r.sub), money(r.iva), money(r.total),
      { v: r.concepto, e }, { v: r.estado, e }, { v: r.origen, e }, { v: r.mes, e }, { v: r.cufe, e },
      { v: r.nota, e }, { v: r.remitente, e },
    ]);
  }
  const all = addUp(rows);
  filas.push([
    { v: "TOTAL (solo filas visibles)", e: totalsStyle }, totalsBlank, totalsBlank, totalsBlank,
    sumOf(`SUBTOTAL(109,E2:E${last})`, all.sub, totalsStyle),
    sumOf(`SUBTOTAL(109,F2:F${last})`, all.iva, totalsStyle),
    sumOf(`SUBTOTAL(109,G2:G${last})`, all.total, totalsStyle),
    ...Array.from({ length: 7 }, () => totalsBlank),
  ]);
  return {
    nombre: "Facturas", filas, anchos: [12, 16, 34, 16, 15, 14, 15, 14, 14, 12, 10, 34, 30, 22],
    altos: { 0: HEADER_HEIGHT }, congelarFilas: 1, filtroEnFila: 0, filtroHasta: Math.max(2, last),
  };
}

interface Group { nombre: string; nit: string; emisor: string; rows: InvoiceRow[] }

// A criterion that matches the text of a cell exactly: "=" keeps a leading <, >
// or = from reading as a comparison, and the tildes make ~, * and ? plain
// characters instead of wildcards.
function equalsCell(ref: string): string {
  return `"="&SUBSTITUTE(SUBSTITUTE(SUBSTITUTE(${ref},"~","~~"),"*","~*"),"?","~?")`;
}

// A group with a NIT matches the invoice sheet by NIT. One without matches by
// issuer name among the invoices that have no NIT either (those with a NIT were
// grouped under it), and the unnamed group by both cells being blank, so the
// recalculated sums agree with the cached ones.
function criteria(g: Group, row: number, last: number): string {
  const nit = `Facturas!$D$2:$D$${last}`;
  const issuer = `Facturas!$C$2:$C$${last}`;
  if (g.nit !== "") return `${nit},${equalsCell(`B${row}`)}`;
  if (g.emisor !== "") return `${issuer},${equalsCell(`A${row}`)},${nit},""`;
  return `${issuer},"",${nit},""`;
}

function bySupplierSheet(rows: readonly InvoiceRow[], last: number): SheetSpec {
  const groups = new Map<string, Group>();
  for (const r of rows) {
    const key = r.nit !== "" ? `nit:${r.nit}` : r.emisor !== "" ? `emisor:${r.emisor}` : "(sin dato)";
    const g = groups.get(key);
    if (g) g.rows.push(r);
    else groups.set(key, { nombre: r.emisor || "(sin nombre)", nit: r.nit, emisor: r.emisor, rows: [r] });
  }
  const ordered = [...groups.values()].map((g) => ({ g, s: addUp(g.rows) })).sort((a, b) => b.s.total - a.s.total);
  const m = ordered.length + 1;
  const grand = ordered.reduce((t, x) => t + x.s.total, 0);
  const filas: CellSpec[][] = [headerRow(["Proveedor", "NIT", "Facturas", "Subtotal", "IVA", "Total", "% del total"], (i) => i >= 2)];
  for (const { g, s } of ordered) {
    const row = filas.length + 1;
    const c = criteria(g, row, last);
    filas.push([
      { v: g.nombre, e: bodyStyle }, { v: g.nit, e: bodyStyle },
      count(`COUNTIFS(${c})`, s.n),
      sumOf(`SUMIFS(Facturas!$E$2:$E$${last},${c})`, s.sub),
      sumOf(`SUMIFS(Facturas!$F$2:$F$${last},${c})`, s.iva),
      sumOf(`SUMIFS(Facturas!$G$2:$G$${last},${c})`, s.total),
      { f: `IF(SUM($F$2:$F$${m})=0,0,F${row}/SUM($F$2:$F$${m}))`, v: grand === 0 ? 0 : s.total / grand, e: { ...bodyStyle, fmt: "pct" } },
    ]);
  }
  const all = ordered.reduce((t, x) => ({ n: t.n + x.s.n, sub: t.sub + x.s.sub, iva: t.iva + x.s.iva, total: t.total + x.s.total }),
    { n: 0, sub: 0, iva: 0, total: 0 });
  filas.push([
    { v: "TOTAL", e: totalsStyle }, totalsBlank,
    count(`SUM(C2:C${m})`, all.n, totalsStyle), sumOf(`SUM(D2:D${m})`, all.sub, totalsStyle),
    sumOf(`SUM(E2:E${m})`, all.iva, totalsStyle), sumOf(`SUM(F2:F${m})`, all.total, totalsStyle), totalsBlank,
  ]);
  return {
    nombre: "Por proveedor", filas, anchos: [38, 16, 11, 16, 15, 16, 12],
    altos: { 0: HEADER_HEIGHT }, congelarFilas: 1, filtroEnFila: 0,
  };
}

function byMonthSheet(rows: readonly InvoiceRow[], last: number): SheetSpec {
  const months = [...new Set(rows.map((r) => r.mes).filter((m) => m !== ""))].sort();
  const filas: CellSpec[][] = [headerRow(["Mes", "Facturas", "Subtotal", "IVA", "Total"], (i) => i >= 1)];
  const k = `Facturas!$K$2:$K$${last}`;
  const every = (column: string) => `Facturas!$${column}$2:$${column}$${last}`;
  for (const mes of months) {
    const row = filas.length + 1;
    const s = addUp(rows.filter((r) => r.mes === mes));
    filas.push([
      { v: mes, e: bodyStyle },
      count(`COUNTIFS(${k},A${row})`, s.n),
      sumOf(`SUMIFS(Facturas!$E$2:$E$${last},${k},A${row})`, s.sub),
      sumOf(`SUMIFS(Facturas!$F$2:$F$${last},${k},A${row})`, s.iva),
      sumOf(`SUMIFS(Facturas!$G$2:$G$${last},${k},A${row})`, s.total),
    ]);
  }
  // The totals count every invoice, an undated one too, so they are taken from
  // the invoice sheet itself rather than from the month rows above.
  const all = addUp(rows);
  filas.push([
    { v: "TOTAL", e: totalsStyle }, count(`ROWS(${every("K")})`, all.n, totalsStyle),
    sumOf(`SUM(${every("E")})`, all.sub, totalsStyle), sumOf(`SUM(${every("F")})`, all.iva, totalsStyle),
    sumOf(`SUM(${every("G")})`, all.total, totalsStyle),
  ]);
  return { nombre: "Por mes", filas, anchos: [12, 11, 16, 15, 16], altos: { 0: HEADER_HEIGHT }, congelarFilas: 1 };
}

export function invoiceSheets(records: readonly SectionRecord[]): SheetSpec[] {
  const rows = records.map(invoiceRow).sort((a, b) => (a.fecha < b.fecha ? -1 : a.fecha > b.fecha ? 1 : 0));
  const last = rows.length + 1;
  return [invoicesSheet(rows, last), bySupplierSheet(rows, last), byMonthSheet(rows, last)];
}
