import { describe, expect, it } from "vitest";
import type { SectionRecord, SectionId } from "../../base/records_model";
import {
  columnClasses, columnsOf, copyText, countText, headClasses, namingCells, detailEntries, filterOptions, initialCriteria, invoiceTotals, nextSort, rowCells,
  sectionDownload, browserRows, type Criteria,
} from "./browser_view";

const rec = (tipo: string, d: Record<string, unknown>, extra: Partial<SectionRecord> = {}): SectionRecord =>
  ({ id: `${tipo}:${String(d.id)}`, tipo, recibido: "2026-03-01T10:00:00+00:00", d, ...extra });

const invoice = (id: string, f: Record<string, unknown>, d: Record<string, unknown> = {}): SectionRecord =>
  rec("invoice_capture", { id, fields: Object.fromEntries(Object.entries(f).map(([k, v]) => [k, { value: v }])), ...d });

const facturas = [
  invoice("a", { issueDate: "2026-02-10", invoiceNumber: "FE-10", issuerName: "Papelería Ana", issuerDocument: "900123", total: 1_500_000, subtotal: 1000 }),
  invoice("b", { issueDate: "2026-03-02", invoiceNumber: "FE-2", issuerName: "Cálculo SAS", total: 1500, vat: 190 }, { status: "borrador" }),
  invoice("c", { invoiceNumber: "FE-3", issuerName: "Otra", subtotal: "no sé" }, { note: "línea uno\nlínea\tdos", status: "analizada" }),
];

const crit = (id: SectionId, c: Partial<Criteria>): Criteria => ({ ...initialCriteria(id), ...c });
const shown = (id: SectionId, records: SectionRecord[], c: Partial<Criteria>) =>
  browserRows(rowCells(records, columnsOf(id)), columnsOf(id), crit(id, c)).map((f) => String(f.r.d.id));

describe("visible rows", () => {
  it.each([
    ["ana 900", ["a"]], // across neighbouring cells
    ["calculo", []], // accents are not folded
    ["cálculo", ["b"]],
    ["1.500", ["a", "b"]], // matches the displayed amounts
    ["1500", []],
    ["  FE-3 ", ["c"]],
  ])("search %j", (query, ids) => {
    expect(shown("facturas", facturas, { query })).toEqual(ids);
  });

  it("keeps dateless rows with only Hasta set and drops them once Desde is set", () => {
    expect(shown("facturas", facturas, { hasta: "2026-02-28" })).toEqual(["a", "c"]);
    expect(shown("facturas", facturas, { desde: "2026-02-01" })).toEqual(["a", "b"]);
    expect(shown("facturas", facturas, { desde: "2026-03-01", hasta: "2026-03-31" })).toEqual(["b"]);
  });

  it("filters by the exact cell of a column", () => {
    expect(shown("facturas", facturas, { filtros: { Estado: "Borrador" } })).toEqual(["b"]);
    expect(shown("facturas", facturas, { filtros: { Estado: "" } })).toEqual(["a", "b", "c"]);
  });

  it("sorts numbers with unreadable cells first, and numbers inside texts by value", () => {
    expect(shown("facturas", facturas, { orden: { col: 6, asc: true } })).toEqual(["c", "b", "a"]);
    expect(shown("facturas", facturas, { orden: { col: 6, asc: false } })).toEqual(["a", "b", "c"]);
    expect(shown("facturas", facturas, { orden: { col: 1, asc: true } })).toEqual(["b", "c", "a"]);
  });

  it("keeps the model's order for ties", () => {
    const same = [invoice("x", { issuerName: "A" }), invoice("y", { issuerName: "A" }), invoice("z", { issuerName: "B" })];
    expect(shown("facturas", same, { orden: { col: 2, asc: false } })).toEqual(["z", "x", "y"]);
  });

  it("sorts the agenda by date by default", () => {
    const agenda = [rec("organizer_item", { id: "1", localDate: "2026-04-01" }), rec("organizer_item", { id: "2", startAt: "2026-03-01T10:00:00Z" })];
    expect(shown("agenda", agenda, {})).toEqual(["2", "1"]);
  });
});

describe("sort clicks", () => {
  it("cycle ascending, descending, none, and a new column starts ascending", () => {
    const a = nextSort(null, 2);
    expect(a).toEqual({ col: 2, asc: true });
    const b = nextSort(a, 2);
    expect(b).toEqual({ col: 2, asc: false });
    expect(nextSort(b, 2)).toBeNull();
    expect(nextSort(b, 4)).toEqual({ col: 4, asc: true });
  });
});

describe("filter options", () => {
  it("offer a column only with two or more distinct values, in Spanish order", () => {
    const opts = filterOptions(rowCells(facturas, columnsOf("facturas")), columnsOf("facturas"));
    expect(opts.get("Emisor")).toEqual(["Cálculo SAS", "Otra", "Papelería Ana"]);
    expect(opts.get("Estado")).toEqual(["Analizada", "Borrador"]);
    expect(opts.has("Origen")).toBe(false);
  });

  it("offer the profile class only while both classes are present", () => {
    const one = [rec("tax_profile", { id: "t" })];
    const both = [...one, rec("workspace_profile", { id: "w" })];
    expect(filterOptions(rowCells(one, columnsOf("perfiles")), columnsOf("perfiles")).size).toBe(0);
    expect(filterOptions(rowCells(both, columnsOf("perfiles")), columnsOf("perfiles")).get("Clase")).toEqual(["Perfil de trabajo", "Perfil tributario"]);
  });
});

describe("texts of the visible rows", () => {
  it("copy as tab-separated lines with each cell on one line", () => {
    const filas = rowCells([facturas[2]], columnsOf("facturas"));
    const text = copyText(columnsOf("facturas"), filas);
    const [head, line, extra] = text.split("\n");
    expect(head.split("\t")[0]).toBe("Fecha");
    expect(line.split("\t")).toHaveLength(13);
    expect(line.split("\t")[12]).toBe("línea uno línea dos");
    expect(extra).toBeUndefined();
  });

  it("count and totals", () => {
    expect(countText(3, 1200)).toBe("3 de 1.200");
    expect(invoiceTotals(rowCells(facturas, columnsOf("facturas")))).toEqual({ n: 3, sub: 1000, iva: 190, total: 1_501_500 });
  });

  it("detail lists the non-empty cells and where the record came from", () => {
    const desk = invoice("desk-1", { issuerName: "A" });
    const entries = detailEntries(columnsOf("facturas"), rowCells([desk], columnsOf("facturas"))[0]);
    expect(entries.map((e) => e.titulo)).toEqual(["Emisor", "Creado en el redirazora"]);
    expect(detailEntries(columnsOf("facturas"), rowCells([facturas[0]], columnsOf("facturas"))[0]).at(-1)?.titulo).toBe("Recibido");
    const unreadable = { ...facturas[0], recibido: "sin fecha" };
    expect(detailEntries(columnsOf("facturas"), rowCells([unreadable], columnsOf("facturas"))[0]).at(-1))
      .toEqual({ titulo: "Recibido", texto: "sin fecha" });
  });
});

describe("downloads", () => {
  it.each([
    ["agenda", "ZUNDA_Agenda_2026-03-05.xlsx", ["Agenda", "Mar 2026", "Abr 2026", "May 2026", "Leyenda"]],
    ["facturas", "ZUNDA_Facturas_2026-03-05.xlsx", ["Facturas", "Por proveedor", "Por mes"]],
    ["proveedores", "ZUNDA_Proveedores_2026-03-05.xlsx", ["Proveedores"]],
    ["calculos", "ZUNDA_Cálculos_2026-03-05.xlsx", ["Cálculos e historial"]],
    ["perfiles", "ZUNDA_Perfiles_2026-03-05.xlsx", ["Perfiles"]],
  ] as const)("%s", (id, nombre, sheets) => {
    const d = sectionDownload(id, [], "2026-03-05");
    expect(d.nombre).toBe(nombre);
    expect(d.hojas.map((h) => h.nombre)).toEqual(sheets);
  });
});

describe("the columns' classes", () => {
  // Each section's amount (its last numeric column) pins; the columns that name a row are marked in the head.
  it.each([
    ["facturas", { "N.º factura": "nombra", Emisor: "nombra", Subtotal: "num", IVA: "num", Total: "num fija" }],
    ["proveedores", { Proveedor: "nombra", Operaciones: "num fija" }],
    ["calculos", { "Nombre / resultado": "nombra", Valor: "num fija" }],
    ["agenda", { "Título": "nombra" }],
    ["perfiles", { Perfil: "nombra" }],
  ] as const)("%s", (id, expected) => {
    const titles = columnsOf(id).map((c) => c.titulo);
    const marked = (classes: readonly (string | undefined)[]) =>
      Object.fromEntries(titles.flatMap((t, i) => (classes[i] === undefined ? [] : [[t, classes[i]]])));
    expect(marked(headClasses(id))).toEqual(expected);
    expect(marked(columnClasses(id))).toEqual(Object.fromEntries(Object.entries(expected).filter(([, k]) => k !== "nombra")));
  });
});

describe("the cells that name a row", () => {
  it.each([
    ["facturas", ["Fecha", "N.º factura", "Emisor"]],
    ["proveedores", ["Proveedor"]],
    ["agenda", ["Fecha", "Título"]],
    ["calculos", ["Fecha", "Nombre / resultado"]],
    ["perfiles", ["Perfil"]],
  ] as const)("%s", (id, expected) => {
    expect(namingCells(id).map((i) => columnsOf(id)[i].titulo)).toEqual(expected);
  });
});
