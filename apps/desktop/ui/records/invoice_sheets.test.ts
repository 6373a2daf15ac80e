import { describe, expect, it } from "vitest";
import type { SectionRecord } from "../base/records_model";
import { invoiceRow, invoiceSheets } from "./invoice_sheets";
import type { CellObject, SheetSpec } from "../base/export/xlsx";

function invoice(id: string, fields: Record<string, unknown>, extra: Record<string, unknown> = {}): SectionRecord {
  const wrapped = Object.fromEntries(Object.entries(fields).map(([k, v]) => [k, { value: v }]));
  return { id: `invoice_capture:${id}`, tipo: "invoice_capture", recibido: "", d: { id, fields: wrapped, ...extra } };
}

const exactly = (ref: string) => `"="&SUBSTITUTE(SUBSTITUTE(SUBSTITUTE(${ref},"~","~~"),"*","~*"),"?","~?")`;
const B2 = exactly("B2");
const values = (s: SheetSpec, row: number) => s.filas[row].map((c) => (c as CellObject | null)?.v);
const formulas = (s: SheetSpec, row: number) => s.filas[row].map((c) => (c as CellObject | null)?.f);

const INVOICES = [
  invoice("b", { issueDate: "2026-05-20T10:00:00Z", issuerName: "Papelería Sol SAS", issuerDocument: "900123", subtotal: "1.000", vat: 190, total: "1.190" }),
  invoice("a", { issueDate: "2026-04-02", issuerName: "Papelería El Sol", issuerDocument: "900123", subtotal: 2000, vat: 380, total: 2380 },
    { status: "analizada", origin: "recibida", remitente: { nombre: "Ana" }, conceptCode: "compras", note: "n" }),
  invoice("c", { issuerName: "Taller", total: "no sé" }, { createdAt: "2026-05-03T08:00:00Z", status: "raro" }),
  invoice("d", { total: 500 }),
];

describe("invoiceRow", () => {
  it("reads dates, amounts and labels, leaving unreadable amounts empty", () => {
    expect(invoiceRow(INVOICES[1])).toMatchObject({
      fecha: "2026-04-02", mes: "2026-04", emisor: "Papelería El Sol", nit: "900123", sub: 2000, iva: 380, total: 2380,
      concepto: "compras", estado: "Analizada", origen: "Recibida", nota: "n", remitente: "Ana",
    });
    expect(invoiceRow(INVOICES[2])).toMatchObject({ fecha: "2026-05-03", mes: "2026-05", sub: null, total: null, estado: "raro" });
    expect(invoiceRow(INVOICES[3])).toMatchObject({ fecha: "", mes: "", total: 500 });
  });
});

describe("invoiceSheets", () => {
  const [facturas, proveedor, mes] = invoiceSheets(INVOICES);

  it("lists the invoices by date with a totals row outside the filter", () => {
    expect(facturas.filas.slice(1, 5).map((r) => (r[2] as CellObject).v)).toEqual(["", "Papelería El Sol", "Taller", "Papelería Sol SAS"]);
    expect(facturas.filas[2][0]).toMatchObject({ v: 46114, e: { fmt: "fecha" } });
    expect(facturas.filas[3][6]).toEqual({ v: "", e: { borde: true, v: "center", fmt: "moneda" } });
    expect(values(facturas, 5).slice(0, 7)).toEqual(["TOTAL (solo filas visibles)", undefined, undefined, undefined, 3000, 570, 4070]);
    expect(formulas(facturas, 5).slice(4, 7)).toEqual(["SUBTOTAL(109,E2:E5)", "SUBTOTAL(109,F2:F5)", "SUBTOTAL(109,G2:G5)"]);
    expect(facturas.filas[5]).toHaveLength(14);
    expect(facturas).toMatchObject({ filtroEnFila: 0, filtroHasta: 5, congelarFilas: 1 });
  });

  it("groups the suppliers by NIT under the first name by date, largest total first", () => {
    expect(proveedor.filas.slice(1, 4).map((r) => [(r[0] as CellObject).v, (r[1] as CellObject).v, (r[2] as CellObject).v, (r[5] as CellObject).v]))
      .toEqual([["Papelería El Sol", "900123", 2, 3570], ["(sin nombre)", "", 1, 500], ["Taller", "", 1, 0]]);
    expect(formulas(proveedor, 1)).toEqual([
      undefined, undefined, `COUNTIFS(Facturas!$D$2:$D$5,${B2})`, `SUMIFS(Facturas!$E$2:$E$5,Facturas!$D$2:$D$5,${B2})`,
      `SUMIFS(Facturas!$F$2:$F$5,Facturas!$D$2:$D$5,${B2})`, `SUMIFS(Facturas!$G$2:$G$5,Facturas!$D$2:$D$5,${B2})`,
      "IF(SUM($F$2:$F$4)=0,0,F2/SUM($F$2:$F$4))",
    ]);
    expect(formulas(proveedor, 3)[2]).toBe(`COUNTIFS(Facturas!$C$2:$C$5,${exactly("A4")},Facturas!$D$2:$D$5,"")`);
    expect(formulas(proveedor, 2)[2]).toBe('COUNTIFS(Facturas!$C$2:$C$5,"",Facturas!$D$2:$D$5,"")');
    expect((proveedor.filas[1][6] as CellObject).v).toBeCloseTo(3570 / 4070);
    expect(values(proveedor, 4)).toEqual(["TOTAL", undefined, 4, 3000, 570, 4070, undefined]);
    expect(formulas(proveedor, 4)).toEqual([undefined, undefined, "SUM(C2:C4)", "SUM(D2:D4)", "SUM(E2:E4)", "SUM(F2:F4)", undefined]);
  });

  it("sums per month, the totals counting undated invoices too", () => {
    expect(mes.filas.slice(1, 3).map((r) => [(r[0] as CellObject).v, (r[1] as CellObject).v, (r[4] as CellObject).v]))
      .toEqual([["2026-04", 1, 2380], ["2026-05", 2, 1190]]);
    expect(formulas(mes, 1).slice(1, 3)).toEqual(["COUNTIFS(Facturas!$K$2:$K$5,A2)", "SUMIFS(Facturas!$E$2:$E$5,Facturas!$K$2:$K$5,A2)"]);
    expect(values(mes, 3)).toEqual(["TOTAL", 4, 3000, 570, 4070]);
    expect(formulas(mes, 3).slice(1)).toEqual(["ROWS(Facturas!$K$2:$K$5)", "SUM(Facturas!$E$2:$E$5)", "SUM(Facturas!$F$2:$F$5)", "SUM(Facturas!$G$2:$G$5)"]);
    expect(mes.filtroEnFila).toBeUndefined();
  });

  it("keeps a one-invoice filter over two rows", () => {
    expect(invoiceSheets([INVOICES[0]])[0].filtroHasta).toBe(2);
  });

  it("gives a share of 0 when every total is 0", () => {
    const [, p] = invoiceSheets([invoice("z", { issuerDocument: "1", total: 0 })]);
    expect((p.filas[1][6] as CellObject).v).toBe(0);
  });
});
