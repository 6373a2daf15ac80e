// The invoice sheets: every invoice with a totals row that follows the user's
// filter (SUBTOTAL skips hidden rows), and the sums per supplier and per month
// as formulas over that sheet, each with its value cached for readers that do
// not recalculate.
import { field_value, object_or_empty, read_number, text_of } from "../base/format";
import { invoice_date } from "../base/home_summary";
import { invoice_origin_labels, invoice_status_labels, label_or_code, sender_label } from "../base/labels";
import type { Registro } from "../base/records_model";
import { body_style, date_cell, header_row, HEADER_HEIGHT, totals_style } from "./report_styles";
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

export function invoice_row(r: Registro): InvoiceRow {
  const d = r.d;
  const fields = object_or_empty(d.fields);
  const field = (key: string): unknown => field_value(fields[key]);
  const fecha = invoice_date(r);
  return {
    fecha,
    mes: fecha.slice(0, 7),
    numero: text_of(field("invoiceNumber")),
    emisor: text_of(field("issuerName")),
    nit: text_of(field("issuerDocument")),
    cufe: text_of(field("cufe")),
    sub: read_number(field("subtotal")),
    iva: read_number(field("vat")),
    total: read_number(field("total")),
    concepto: text_of(d.conceptCode),
    estado: label_or_code(invoice_status_labels, d.status),
    origen: label_or_code(invoice_origin_labels, d.origin),
    nota: text_of(d.note),
    remitente: sender_label(d.remitente),
  };
}

const money = (n: number | null, e: CellStyle = body_style): CellSpec => ({ v: n ?? "", e: { ...e, fmt: "moneda" } });
const count = (f: string, n: number, e: CellStyle = body_style): CellSpec => ({ f, v: n, e: { ...e, fmt: "entero" } });
const sumOf = (f: string, n: number, e: CellStyle = body_style): CellSpec => ({ f, v: n, e: { ...e, fmt: "moneda" } });
const totalsBlank: CellSpec = { e: totals_style };

interface Sums { n: number; sub: number; iva: number; total: number }

function addUp(rows: readonly InvoiceRow[]): Sums {
  return rows.reduce((s, r) => ({ n: s.n + 1, sub: s.sub + (r.sub ?? 0), iva: s.iva + (r.iva ?? 0), total: s.total + (r.total ?? 0) }),
    { n: 0, sub: 0, iva: 0, total: 0 });
}

const FACTURAS_TITLES = [
  "Fecha", "N.º factura", "Emisor", "NIT emisor", "Subtotal", "IVA", "Total", "Concepto", "Estado", "Origen", "Mes",
  "CUFE", "Nota", "Remitente",
];

function facturasSheet(rows: readonly InvoiceRow[], last: number): SheetSpec {
  const filas: CellSpec[][] = [header_row(FACTURAS_TITLES, (i) => i >= 4 && i <= 6)];
  for (const r of rows) {
    const e = body_style;
    filas.push([
      date_cell(r.fecha, e), { v: r.numero, e }, { v: r.emisor, e }, { v: r.nit, e },
      money(r.sub), money(r.iva), money(r.total),
      { v: r.concepto, e }, { v: r.estado, e }, { v: r.origen, e }, { v: r.mes, e }, { v: r.cufe, e },
      { v: r.nota, e }, { v: r.remitente, e },
    ]);
  }
  const all = addUp(rows);
  filas.push([
    { v: "TOTAL (solo filas visibles)", e: totals_style }, totalsBlank, totalsBlank, totalsBlank,
    sumOf(`SUBTOTAL(109,E2:E${last})`, all.sub, totals_style),
    sumOf(`SUBTOTAL(109,F2:F${last})`, all.iva, totals_style),
    sumOf(`SUBTOTAL(109,G2:G${last})`, all.total, totals_style),
    ...Array.from({ length: 7 }, () => totalsBlank),
  ]);
  return {
    nombre: "Facturas", filas, anchos: [12, 16, 34, 16, 15, 14, 15, 14, 14, 12, 10, 34, 30, 22],
    altos: { 0: HEADER_HEIGHT }, congelarFilas: 1, filtroEnFila: 0, filtroHasta: Math.max(2, last),
  };
}

interface Group { nombre: string; nit: string; emisor: string; rows: InvoiceRow[] }

// A group with a NIT matches the invoice sheet by NIT. One without matches by
// issuer name among the invoices that have no NIT either (those with a NIT were
// grouped under it), and the unnamed group by both cells being blank, so the
// recalculated sums agree with the cached ones.
function criteria(g: Group, row: number, last: number): string {
  const nit = `Facturas!$D$2:$D$${last}`;
  const issuer = `Facturas!$C$2:$C$${last}`;
  if (g.nit !== "") return `${nit},B${row}`;
  if (g.emisor !== "") return `${issuer},A${row},${nit},""`;
  return `${issuer},"",${nit},""`;
}

function porProveedorSheet(rows: readonly InvoiceRow[], last: number): SheetSpec {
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
  const filas: CellSpec[][] = [header_row(["Proveedor", "NIT", "Facturas", "Subtotal", "IVA", "Total", "% del total"], (i) => i >= 2)];
  for (const { g, s } of ordered) {
    const row = filas.length + 1;
    const c = criteria(g, row, last);
    filas.push([
      { v: g.nombre, e: body_style }, { v: g.nit, e: body_style },
      count(`COUNTIFS(${c})`, s.n),
      sumOf(`SUMIFS(Facturas!$E$2:$E$${last},${c})`, s.sub),
      sumOf(`SUMIFS(Facturas!$F$2:$F$${last},${c})`, s.iva),
      sumOf(`SUMIFS(Facturas!$G$2:$G$${last},${c})`, s.total),
      { f: `IF(SUM($F$2:$F$${m})=0,0,F${row}/SUM($F$2:$F$${m}))`, v: grand === 0 ? 0 : s.total / grand, e: { ...body_style, fmt: "pct" } },
    ]);
  }
  const all = ordered.reduce((t, x) => ({ n: t.n + x.s.n, sub: t.sub + x.s.sub, iva: t.iva + x.s.iva, total: t.total + x.s.total }),
    { n: 0, sub: 0, iva: 0, total: 0 });
  filas.push([
    { v: "TOTAL", e: totals_style }, totalsBlank,
    count(`SUM(C2:C${m})`, all.n, totals_style), sumOf(`SUM(D2:D${m})`, all.sub, totals_style),
    sumOf(`SUM(E2:E${m})`, all.iva, totals_style), sumOf(`SUM(F2:F${m})`, all.total, totals_style), totalsBlank,
  ]);
  return {
    nombre: "Por proveedor", filas, anchos: [38, 16, 11, 16, 15, 16, 12],
    altos: { 0: HEADER_HEIGHT }, congelarFilas: 1, filtroEnFila: 0,
  };
}

function porMesSheet(rows: readonly InvoiceRow[], last: number): SheetSpec {
  const months = [...new Set(rows.map((r) => r.mes).filter((m) => m !== ""))].sort();
  const t = months.length + 1;
  const filas: CellSpec[][] = [header_row(["Mes", "Facturas", "Subtotal", "IVA", "Total"], (i) => i >= 1)];
  const k = `Facturas!$K$2:$K$${last}`;
  for (const mes of months) {
    const row = filas.length + 1;
    const s = addUp(rows.filter((r) => r.mes === mes));
    filas.push([
      { v: mes, e: body_style },
      count(`COUNTIFS(${k},A${row})`, s.n),
      sumOf(`SUMIFS(Facturas!$E$2:$E$${last},${k},A${row})`, s.sub),
      sumOf(`SUMIFS(Facturas!$F$2:$F$${last},${k},A${row})`, s.iva),
      sumOf(`SUMIFS(Facturas!$G$2:$G$${last},${k},A${row})`, s.total),
    ]);
  }
  const all = addUp(rows);
  filas.push([
    { v: "TOTAL", e: totals_style }, count(`SUM(B2:B${t})`, all.n, totals_style),
    sumOf(`SUM(C2:C${t})`, all.sub, totals_style), sumOf(`SUM(D2:D${t})`, all.iva, totals_style),
    sumOf(`SUM(E2:E${t})`, all.total, totals_style),
  ]);
  return { nombre: "Por mes", filas, anchos: [12, 11, 16, 15, 16], altos: { 0: HEADER_HEIGHT }, congelarFilas: 1 };
}

export function invoice_sheets(records: readonly Registro[]): SheetSpec[] {
  const rows = records.map(invoice_row).sort((a, b) => (a.fecha < b.fecha ? -1 : a.fecha > b.fecha ? 1 : 0));
  const last = rows.length + 1;
  return [facturasSheet(rows, last), porProveedorSheet(rows, last), porMesSheet(rows, last)];
}
