// The fields that rewrite their text as it is typed (the dates with their own slashes, the
// lines kept to digits), as the browser and the window tests walk them: typed key by key,
// left, clicked back, then Ctrl+Z x4, Ctrl+Shift+Z x4, Ctrl+Z and Ctrl+Y. The cases are
// plain data, so that the window's test can send them into the page; the walk's checks are
// one for both engines.
import { expect } from "vitest";
import type { FormStep } from "./form_steps";

export interface RewritingCase {
  entry: string; // the rail entry
  tab?: string; // the sub-tab, for the withholding screens
  setup: readonly FormStep[];
  field: string; // the field's exact label
  keys: string; // typed key by key, then Tab
  // What shows the figure the field's text gives.
  figure: string;
  // Where a case pins them: every text the field shows, before the first key and after each key
  // and the Tab, and on the walk.
  texts?: { typed: readonly string[]; walked: readonly string[] };
}

const TOOL = ".herr-res .res-valor";
const CARD = ".ret-resultado .ret-tarjeta .ret-grande";

const late = (others: readonly FormStep[]): FormStep[] => [["fill", "Impuesto o retención a cargo", "35000000"], ...others];
const correction = (others: readonly FormStep[]): FormStep[] => [["fill", "Valor de la diferencia", "35000000"], ...others];
const interest = (others: readonly FormStep[]): FormStep[] => [["fill", "Saldo insoluto", "35000000"], ...others];

export const REWRITING_CASES: readonly RewritingCase[] = [
  { entry: "Sanción por extemporaneidad", setup: late([["fill", "Fecha de presentación", "20/05/2026"]]),
    field: "Fecha de vencimiento", keys: "15032026", figure: TOOL,
    texts: {
      typed: ["", "1", "15/", "15/0", "15/03/", "15/03/2", "15/03/20", "15/03/202", "15/03/2026", "15/03/2026"],
      walked: ["15/03/202", "15/03/20", "15/03/2", "15/03/", "15/03/2", "15/03/20", "15/03/202", "15/03/2026", "15/03/202", "15/03/2026"],
    } },
  { entry: "Sanción por extemporaneidad", setup: late([["fill", "Fecha de vencimiento", "15/03/2026"]]),
    field: "Fecha de presentación", keys: "20052026", figure: TOOL },
  { entry: "Sanción por corrección", setup: correction([["fill", "Presentación de la declaración inicial", "10/03/2026"], ["fill", "Fecha de la corrección", "20/05/2026"]]),
    field: "Fecha de vencimiento", keys: "10032026", figure: TOOL },
  // Year first: the rewrite on leaving is a step of its own.
  { entry: "Sanción por corrección", setup: correction([["fill", "Fecha de vencimiento", "10/03/2026"], ["fill", "Fecha de la corrección", "20/05/2026"]]),
    field: "Presentación de la declaración inicial", keys: "2026-03-10", figure: TOOL },
  { entry: "Sanción por corrección", setup: correction([["fill", "Fecha de vencimiento", "10/03/2026"], ["fill", "Presentación de la declaración inicial", "10/03/2026"]]),
    field: "Fecha de la corrección", keys: "20052026", figure: TOOL },
  { entry: "Intereses de mora", setup: interest([["fill", "Fecha de pago", "20/08/2026"]]), field: "Fecha de vencimiento", keys: "10072026", figure: TOOL },
  // A suggested date stands in it before the typing.
  { entry: "Intereses de mora", setup: interest([["fill", "Fecha de vencimiento", "10/07/2026"]]), field: "Fecha de pago", keys: "20082026", figure: TOOL },
  { entry: "Retenciones", tab: "ReteIVA",
    setup: [["select", "¿El pagador es agente de retención de IVA?", "yes"], ["select", "Supuesto de la operación", "general"], ["fill", "IVA de la operación", "35000000"]],
    field: "Fecha del pago o abono en cuenta", keys: "05032026", figure: CARD },
  // A key the line refuses leaves no step of its own.
  { entry: "Préstamo y cuotas", setup: [["fill", "Valor del préstamo", "10000000"], ["fill", "Tasa (%)", "24,5"]],
    field: "Plazo en meses", keys: "3x6", figure: TOOL,
    texts: { typed: ["", "3", "3", "36", "36"], walked: ["3", "", "", "", "3", "36", "36", "36", "3", "36"] } },
  { entry: "Retenciones", tab: "ReteICA",
    setup: [["select", "Municipio donde se causa el impuesto", "05001"], ["select", "Compra o servicio", "servicio"], ["fill", "Base del pago (antes de IVA)", "3200000"]],
    field: "Actividad del proveedor (código CIIU)", keys: "6920", figure: ".ret-resultado" },
  { entry: "Facturas", setup: [], field: "Desde", keys: "01012026", figure: ".filtros-cuenta" },
  { entry: "Facturas", setup: [], field: "Hasta", keys: "28022026", figure: ".filtros-cuenta" },
];

// The invoices the records' filters count, saved before the page opens.
export const REWRITING_RECORDS: readonly (readonly [string, Record<string, unknown>])[] =
  ["2025-12-20", "2026-01-15", "2026-02-20", "2026-03-10"].map((d, i) => ["invoice_capture", {
    id: `rw-${i}`, status: "analizada", origin: "camara", updatedAt: "2026-01-01T10:00:00.000Z",
    fields: { issueDate: { value: d }, issuerName: { value: `Emisor ${i}` }, subtotal: { value: 1000 }, vat: { value: 190 }, total: { value: 1190 } },
  }]);

export const UNDO_WALK: readonly string[] = [...Array(4).fill("Control+z"), ...Array(4).fill("Control+Shift+z"), "Control+z", "Control+y"];

/** What the field shows and what its figure reads, once the page has taken a key. */
export interface Shown {
  text: string;
  figure: string;
}

// The figure's texts as one; the moment of the calculation changes while nothing else does.
export const figureText = (texts: readonly string[]): string => texts.join().replace(/Calculado el [^\n]*/g, "");

// The keys that type a case's text into its field: a text that stood before (a suggested date) replaced as a user replaces it.
export const typingKeys = (c: RewritingCase, before: string): string[] => [...(before === "" ? [] : ["Control+a"]), ...c.keys, "Tab"];

// A case as a test names it.
export const rewritingCaseName = (c: RewritingCase): string => `${c.field} (${c.tab ?? c.entry})`;

/**
 * The walk's checks, given what stood before the typing and after each key of it, and after
 * each key of the walk: each text on the way is one the field showed while typed, with the
 * figure it gave then; the first Ctrl+Z takes back the field's own last edit (the rewrite on
 * leaving, else the last key); the four redos and the last Ctrl+Y bring the typed text back.
 */
export function expectOwnWalk(c: RewritingCase, typed: readonly Shown[], walked: readonly Shown[]): void {
  const where = `${rewritingCaseName(c)}: typed ${typed.map((s) => s.text).join(" · ")}; walked ${walked.map((s) => s.text).join(" · ")}`;
  console.log(where);
  const left = typed[typed.length - 1];
  const figureOf = new Map(typed.map((s) => [s.text, s.figure]));
  expect(walked.filter((s) => figureOf.get(s.text) !== s.figure), where).toEqual([]);
  const last = typed[typed.length - 2].text !== left.text ? typed[typed.length - 2] : typed[typed.length - 3];
  expect(walked[0].text, where).toBe(last.text);
  expect(walked[7], where).toEqual(left);
  expect(walked[9], where).toEqual(left);
  if (c.texts !== undefined) {
    expect(typed.map((s) => s.text), where).toEqual(c.texts.typed);
    expect(walked.map((s) => s.text), where).toEqual(c.texts.walked);
  }
}
