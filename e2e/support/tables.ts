// The records tables as a phone fills them, and what a user sees of a table: the
// px of each column that names a row left in view at the table's start, whether
// its amounts pin, and how tall its rows stand; and where the row that has the
// focus stands. Each measure is one script, run alike in Chromium and in the
// window's WebKitGTK.
import type { TestHost } from "./host";
import { saveRecords } from "./host";
import { ejecutarRetefuente } from "../../apps/desktop/ui/withholding/run";
import { filaHistorial } from "../../apps/desktop/ui/withholding/history";
import { crearSeleccion } from "../../apps/desktop/ui/withholding/retefuente_concepts";

const T = "2026-03-01T10:00:00.000Z";
export const PURCHASE_SUPPLIER = "Ferretería El Tornillo";

// Records as the phone sends them: long issuer names, a CUFE, notes, amounts in pesos.
export const PHONE_RECORDS: readonly (readonly [string, Record<string, unknown>])[] = [
  ["workspace_profile", { id: "w1", ownerId: "u-1", displayName: "Contabilidad Andina", updatedAt: T }],
  ["tax_profile", { id: "t1", legalName: "Distribuidora Andina de Insumos SAS", documentNumber: "900123456", verificationDigit: "7",
    personType: "juridica", updatedAt: T }],
  ...[1, 2, 3].map((i): [string, Record<string, unknown>] => ["invoice_capture", {
    id: `ph-${i}`, status: "analizada", origin: "camara", note: "Compra de insumos de oficina para el trimestre", updatedAt: T,
    remitente: { nombre: "Contabilidad Andina" },
    fields: { issueDate: { value: `2026-02-1${i}` }, invoiceNumber: { value: `FE-2026-00${i}` },
      issuerName: { value: "Distribuidora de Papelería y Suministros del Valle SAS" }, issuerDocument: { value: "900123456-7" },
      subtotal: { value: 12_345_678 * i }, vat: { value: 2_345_679 * i }, total: { value: 14_691_357 * i },
      cufe: { value: "a3f9c1e7b2d84f6a9c0e1b2d3f4a5b6c7d8e9f0a1b2c3d4e5f6a7b8c9d0e1f2a3b4c5d6e7f8a9b0" } } }]),
  ...[1, 2].map((i): [string, Record<string, unknown>] => ["calculation", {
    id: `desk-calc-${i}`, kind: "prestamo", resultLabel: "Cuota mensual", resultAmount: 936_497 * i,
    explanation: "Tasa efectiva mensual: 1,8429 % · Total a pagar: $ 11.237.960 · Total de intereses: $ 1.237.960",
    inputs: { monto: "10.000.000", tasa: "24,5", tipoTasa: "EA", meses: "12" }, ruleSetVersion: "redirazora",
    createdAt: `2026-02-2${i}T15:00:00.000Z`, updatedAt: `2026-02-2${i}T15:00:00.000Z` }]),
  ["supplier", { id: "s1", legalName: "Hoteles y Restaurantes del Caribe Colombiano SAS", documentNumber: "800123456", verificationDigit: "1",
    operationCount: 14, lastOperationAt: "2026-02-20T15:00:00.000Z", lastConceptCode: "servicios_hoteles", note: "Paga a 30 días", updatedAt: T }],
  ["supplier", { id: "s2", legalName: "Papelería Ana", documentNumber: "52123456", operationCount: 3, updatedAt: T }],
  ["organizer_item", { id: "cal-1", ownerId: "u-1", title: "ReteICA bimestral Bogotá", type: "deadline", status: "pending",
    source: "tax_calendar", localDate: "2026-03-10", description: "Declarar y pagar el bimestre", updatedAt: T }],
  ["organizer_item", { id: "cal-2", ownerId: "u-1", title: "Reunión con el contador", type: "meeting", status: "pending",
    localDate: "2026-03-12", location: "Oficina", updatedAt: T }],
  // Typed on the desktop, and so the one that may be edited; received last, it lists first.
  ["invoice_capture", { id: "desk-inv-1", status: "borrador", origin: "manual", updatedAt: T,
    fields: { issueDate: { value: "2026-02-27" }, invoiceNumber: { value: "FV-88" }, issuerName: { value: "Papelería Ana" },
      issuerDocument: { value: "52123456" }, subtotal: { value: 250_000 }, vat: { value: 47_500 }, total: { value: 297_500 } } }],
  ["organizer_item", { id: "cal-3", ownerId: "u-1", title: "Enviar soportes de nómina", type: "task", status: "completed",
    localDate: "2026-03-02", updatedAt: T }],
];

// Three rows of the tax history, as the withholding screen stores them.
export async function saveHistoryRows(host: Pick<TestHost, "invoke">): Promise<void> {
  for (const [base, proveedor, concepto, subtipo] of [
    ["1.500.000", PURCHASE_SUPPLIER, "bienes", "ordinario"],
    ["48.750.000", "Hoteles y Restaurantes del Caribe Colombiano SAS", "servicios", "restaurante_hotel"],
    ["1.000.157", "Hotel Ñandú", "servicios", "restaurante_hotel"],
  ] as const) {
    const { snapshot } = ejecutarRetefuente({
      fecha: "2026-02-20", fechaProcedencia: "user", baseTexto: base,
      respuestas: { payerIsSimple: "no", payerIsIncomeWithholdingAgent: "yes", supplierSubjectToSpecialSelfWithholding365: "yes" },
      seleccion: crearSeleccion(concepto, subtipo),
    }, { ahora: new Date(T) });
    const row = filaHistorial(snapshot, { perfilId: "p1", perfilNombre: "Mi empresa", proveedor, documento: "900.123.456-7", nota: "" });
    const r = await host.invoke("save_tax_snapshot", { rowJson: JSON.stringify(row) });
    if (!r.ok) throw new Error(`no se guardó la fila del historial: ${r.error}`);
  }
}

export async function fillPhoneStore(host: Pick<TestHost, "invoke">): Promise<void> {
  await saveRecords(host, PHONE_RECORDS);
  await saveHistoryRows(host);
}

/** One table: its rail entry, the box that scrolls it sideways, its naming columns, its amount and how its side panel opens. */
export interface TableCase {
  name: string;
  entry: string; // the rail entry's label
  box: string;
  naming: readonly string[];
  amount: string; // the pinned column's title
  panel: string; // the side panel, once open
  open: "row" | string; // a press on the first row, or the button of that name
}

export const TABLES: readonly TableCase[] = [
  { name: "Historial tributario", entry: "Historial tributario", box: ".hist-cuerpo > .tabla-caja", naming: ["Tributo", "Concepto", "Proveedor"],
    amount: "Valor", panel: ".hist-detalle", open: "row" },
  { name: "Facturas, a detail", entry: "Facturas", box: ".navegador-tabla", naming: ["N.º factura", "Emisor"],
    amount: "Total", panel: ".navegador .panel-lateral", open: "row" },
  { name: "Facturas, the editor", entry: "Facturas", box: ".navegador-tabla", naming: ["N.º factura", "Emisor"],
    amount: "Total", panel: ".navegador .panel-lateral", open: "Nueva factura" },
  { name: "Cálculos", entry: "Cálculos e historial", box: ".navegador-tabla", naming: ["Nombre / resultado"],
    amount: "Valor", panel: ".navegador .panel-lateral", open: "row" },
  { name: "Proveedores", entry: "Proveedores", box: ".navegador-tabla", naming: ["Proveedor"],
    amount: "Operaciones", panel: ".navegador .panel-lateral", open: "row" },
];

export interface TableView {
  pinned: boolean; // the amounts stick at the edge
  naming: Record<string, number>; // px of each naming column in view, in the first row
  amountInView: { start: boolean; end: boolean }; // the amount's cell wholly in view at either end of the scroll
  rows: number[]; // each drawn row's height
  oneLine: number; // what one line of text needs in a row
  overflow: boolean; // the table is wider than its box
}

/**
 * The page's side of the measure, as the source of an async function of
 * (box selector, naming titles, amount title) that answers a `TableView`. A column's
 * px in view are those of the row's middle line where the point shows that cell itself.
 */
export const MEASURE_TABLE = `async (boxSelector, naming, amount) => {
  const frame = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  const box = document.querySelector(boxSelector);
  const heads = [...box.querySelectorAll(":scope > table > thead th")];
  const index = (title) => heads.findIndex((th) => th.textContent.replace(/[▲▼]/g, "").trim() === title);
  const row = box.querySelector("tbody tr[data-fila]");
  row.scrollIntoView({ block: "nearest", inline: "nearest" });
  box.scrollLeft = 0;
  await frame();
  const b = box.getBoundingClientRect();
  const left = b.left + box.clientLeft, right = left + box.clientWidth;
  const r = row.getBoundingClientRect();
  const y = r.top + r.height / 2;
  const seen = (cell) => {
    const c = cell.getBoundingClientRect();
    let n = 0;
    for (let x = Math.max(c.left, left) + 0.5; x < Math.min(c.right, right); x += 1) {
      if (document.elementFromPoint(x, y)?.closest("td") === cell) n += 1;
    }
    return n;
  };
  const names = {};
  for (const title of naming) names[title] = seen(row.children[index(title)]);
  const cell = row.children[index(amount)];
  const whole = () => { const c = cell.getBoundingClientRect(); return c.left >= left - 0.5 && c.right <= right + 0.5; };
  const start = whole();
  box.scrollLeft = box.scrollWidth;
  await frame();
  const end = whole();
  box.scrollLeft = 0;
  await frame();
  const td = getComputedStyle(row.querySelector("td"));
  const oneLine = parseFloat(td.lineHeight) + parseFloat(td.paddingTop) + parseFloat(td.paddingBottom) + parseFloat(td.borderBottomWidth) + 1;
  return {
    pinned: box.querySelector(":scope > table").classList.contains("fijas"),
    naming: names, amountInView: { start, end },
    rows: [...box.querySelectorAll("tbody tr[data-fila]")].map((t) => t.getBoundingClientRect().height),
    oneLine, overflow: box.scrollWidth > box.clientWidth + 1,
  };
}`;

export interface FocusedRow {
  index: number; // its place among all rows (aria-rowindex: 2 is the first)
  inView: boolean; // wholly in the sheet's view
  page: number; // the rows of its height that fit in that view
  scrollLeft: number; // the table's sideways scroll
  naming: Record<string, number>; // px of each naming column of the row in view
}

/**
 * The page's side of the focused row's measure, as the source of a function that
 * answers a `FocusedRow`, or null when no row has the focus; run alike in Chromium and
 * in the window. A column's px in view are those of the row's middle line where the
 * point shows that cell itself.
 */
export const MEASURE_FOCUSED_ROW = `() => {
  const row = document.activeElement?.parentElement;
  if (row?.dataset?.fila === undefined) return null;
  const sheet = document.querySelector(".hoja-cuerpo");
  const s = sheet.getBoundingClientRect();
  const top = s.top + sheet.clientTop, bottom = Math.min(innerHeight, top + sheet.clientHeight);
  const table = row.closest("table"), box = table.parentElement;
  const b = box.getBoundingClientRect(), r = row.getBoundingClientRect();
  const left = b.left + box.clientLeft, right = left + box.clientWidth, y = r.top + r.height / 2;
  const naming = {};
  [...table.querySelectorAll("thead th")].forEach((th, i) => {
    if (!th.classList.contains("nombra")) return;
    const cell = row.children[i], c = cell.getBoundingClientRect();
    let n = 0;
    for (let x = Math.max(c.left, left) + 0.5; x < Math.min(c.right, right); x += 1) if (document.elementFromPoint(x, y)?.closest("td") === cell) n += 1;
    naming[th.textContent.replace(/[▲▼]/g, "").trim()] = n;
  });
  return { index: Number(row.getAttribute("aria-rowindex")), inView: r.top >= top - 0.5 && r.bottom <= bottom + 0.5,
    page: Math.floor((bottom - Math.max(0, top)) / r.height), scrollLeft: box.scrollLeft, naming };
}`;
