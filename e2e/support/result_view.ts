// Every calculator with a result column, as a user fills it (what is chosen or
// written first, the amount typed key by key once scrolled to, what is answered
// after it, and where its headline figure stands), and the measure of that figure
// against the sheet's visible area that the browser and the window tests share.
// The cases are plain data: the window test sends them into the page as JSON.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { expect } from "vitest";
import { repoRoot } from "./paths";
import type { FormStep } from "./form_steps";

export const SIZES = [[1280, 800], [960, 640]] as const;

export interface ViewCase {
  name: string;
  entry: string; // the rail entry
  tab?: string; // the sub-tab, for the withholding screens
  setup: readonly FormStep[];
  field: string; // the amount, typed key by key
  keys: string;
  shows: string; // what the field shows once they are typed
  column: string; // the result column's selector
  figure: string; // the headline figure's selector
  after?: readonly FormStep[]; // answered once the amount is in
  shot: string;
}

const CARD = { column: ".ret-resultado", figure: ".ret-resultado .ret-tarjeta .ret-grande" };
const TOOL = { column: ".herr-res", figure: ".herr-res .res-valor" };
const lateDates: FormStep[] = [["fill", "Fecha de vencimiento", "10/04/2026"], ["fill", "Fecha de presentación", "15/06/2026"]];

export const VIEW_CASES: readonly ViewCase[] = [
  { name: "ReteFuente", entry: "Retenciones", setup: [["fill", "Proveedor", "Hoteles y Restaurantes del Caribe SAS"],
    ["fill", "NIT o documento del proveedor", "900.123.456-7"]],
  field: "Base (antes de IVA)", keys: "48750000", shows: "48.750.000", ...CARD, shot: "retefuente",
  after: [["select", "¿El perfil que paga está en el régimen SIMPLE de tributación?", "no"],
    ["select", "¿El perfil que paga es agente de retención en la fuente a título de renta?", "yes"]] },
  { name: "ReteIVA", entry: "Retenciones", tab: "ReteIVA",
    setup: [["select", "¿El pagador es agente de retención de IVA?", "yes"], ["select", "Supuesto de la operación", "general"]],
    field: "IVA de la operación", keys: "9262500", shows: "9.262.500", ...CARD, shot: "reteiva" },
  { name: "Pagos al exterior", entry: "Retenciones", tab: "Pagos al exterior",
    setup: [["fill", "Beneficiario del exterior", "Software Ibérico S.L."], ["select", "Concepto del pago", "general_408"],
      ["select", "¿El beneficiario está en jurisdicción no cooperante, de baja o nula imposición o régimen preferencial?", "no"]],
    field: "Valor del pago o abono en cuenta", keys: "25000000", shows: "25.000.000", ...CARD, shot: "exterior" },
  { name: "ReteICA", entry: "Retenciones", tab: "ReteICA",
    setup: [["select", "Municipio donde se causa el impuesto", "05001"], ["select", "Compra o servicio", "servicio"],
      ["fill", "Actividad del proveedor (código CIIU)", "6920"]],
    field: "Base del pago (antes de IVA)", keys: "3200000", shows: "3.200.000", ...CARD, shot: "reteica" },
  { name: "UVT y conversiones", entry: "UVT y conversiones", setup: [], field: "Cantidad", keys: "1250", shows: "1250", ...TOOL, shot: "uvt" },
  { name: "Sanción por extemporaneidad", entry: "Sanción por extemporaneidad", setup: lateDates,
    field: "Impuesto o retención a cargo", keys: "18500000", shows: "18.500.000", ...TOOL, shot: "extemporaneidad" },
  { name: "Sanción por corrección", entry: "Sanción por corrección",
    setup: [["fill", "Fecha de vencimiento", "10/03/2026"], ["fill", "Presentación de la declaración inicial", "10/03/2026"],
      ["fill", "Fecha de la corrección", "20/05/2026"]],
    field: "Valor de la diferencia", keys: "4300000", shows: "4.300.000", ...TOOL, shot: "correccion" },
  { name: "Intereses de mora", entry: "Intereses de mora",
    setup: [["fill", "Fecha de vencimiento", "10/07/2026"], ["fill", "Fecha de pago", "20/08/2026"]],
    field: "Saldo insoluto", keys: "12750000", shows: "12.750.000", ...TOOL, shot: "intereses" },
  { name: "Préstamo y cuotas", entry: "Préstamo y cuotas", setup: [["fill", "Valor del préstamo", "10000000"], ["fill", "Tasa (%)", "24,5"]],
    field: "Plazo en meses", keys: "36", shows: "36", ...TOOL, shot: "prestamo" },
  { name: "Conversión de tasas", entry: "Conversión de tasas", setup: [], field: "Tasa (%)", keys: "28,5", shows: "28,5", ...TOOL, shot: "tasas" },
  { name: "Ahorro y metas", entry: "Ahorro y metas",
    setup: [["fill", "Capital inicial", "1000000"], ["fill", "Aporte mensual", "200000"], ["fill", "Tasa (%)", "10"]],
    field: "Plazo en meses", keys: "24", shows: "24", ...TOOL, shot: "ahorro" },
];

// A case's form answered to its result, as one list of steps: what comes first, the
// amount, and what is answered after it.
export function filledSteps(c: ViewCase): FormStep[] {
  return [...c.setup, ["fill", c.field, c.keys], ...(c.after ?? [])];
}

// The tool screens stack their two columns at most 1040 px of window width, the result
// below the form; only side by side does their result column stay beside it.
export function viewCasesAt(width: number): readonly ViewCase[] {
  return width > 1040 ? VIEW_CASES : VIEW_CASES.filter((c) => c.column !== TOOL.column);
}

// What each case measured, printed at the end of a file for the record.
export function printFigures(figures: readonly (readonly [string, Measure])[]): void {
  for (const [name, m] of figures) {
    console.log(`${name}: headline ${m.headline ? `${Math.round(m.headline.top - m.sheet.top)}..${Math.round(m.headline.bottom - m.sheet.top)}` : "none"} px in a sheet of ${Math.round(m.sheet.bottom - m.sheet.top)}, scrolled ${Math.round(m.scrollTop)}`);
  }
}

// The page's side of a measure, as plain script for both engines: where the headline,
// the field and the sheet's visible area stand, in px of the window.
export const MEASURE = `(figure, field) => {
  const body = document.querySelector(".hoja-cuerpo");
  const box = (e) => { const r = e.getBoundingClientRect(); return { top: r.top, bottom: r.bottom }; };
  const shown = document.querySelector(figure);
  return { sheet: box(body), headline: shown ? box(shown) : null, field: box(field), scrollTop: body.scrollTop,
    window: [innerWidth, innerHeight] };
}`;

export interface Measure {
  sheet: { top: number; bottom: number };
  headline: { top: number; bottom: number } | null;
  field: { top: number; bottom: number };
  scrollTop: number;
  window: [number, number];
}

// How far the headline stands outside the sheet's visible area (0 when whole inside it).
export function outside(m: Measure): number {
  if (m.headline === null) return Infinity;
  return Math.max(0, m.sheet.top - m.headline.top, m.headline.bottom - m.sheet.bottom);
}

// The page's side of waiting for the screen to settle before the first reading, as plain
// script for both engines: the sheet's body rises into place as a screen opens (a few px
// over a fraction of a second), and a reading taken meanwhile stands a fraction of a
// pixel off the rest; the fonts are in as well, so no line is laid out again later.
export const SETTLE = `async () => {
  const body = document.querySelector(".hoja-cuerpo");
  const frame = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  await Promise.all((body?.getAnimations() ?? []).map((a) => a.finished.catch(() => undefined)));
  await document.fonts.ready;
  // An engine that lists no running animation still shows the rise in the body's style.
  for (let i = 0; i < 60 && body && (getComputedStyle(body).transform !== "none" || getComputedStyle(body).opacity !== "1"); i++) await frame();
  await frame();
}`;

// A move of less than a pixel is none a user sees, and layout rounding in either engine
// makes one; a field or a sheet that jumps moves a whole line.
export const VISIBLE_MOVE = 1;

export function expectSteady(name: string, seen: Measure[]): void {
  const first = seen[0];
  for (const m of seen) {
    expect(Math.abs(m.scrollTop - first.scrollTop), `${name}: the sheet moved under a key (${first.scrollTop} then ${m.scrollTop})`).toBeLessThan(VISIBLE_MOVE);
    expect(Math.abs(m.field.top - first.field.top), `${name}: the field moved under a key (${first.field.top} then ${m.field.top})`).toBeLessThan(VISIBLE_MOVE);
  }
}

export function shotPath(name: string): string {
  const dir = join(repoRoot, "build", "e2e-shots");
  mkdirSync(dir, { recursive: true });
  return join(dir, `${name}.png`);
}
