// Whole-peso fields: the screens' fields, each with the facts that let its screen show a
// result, and the one table of keys typed into them (whole_amount.cases.ts) as a stream of
// key presses with what the page saw after each case, for the browser and the window alike
// (plain data and page-side source: the window test sends them into the page as text).
import type { Locator, Page } from "playwright-core";
import { expect } from "vitest";
import { CENTAVOS_REFUSAL, keysOf, wholeAmountCases, type WholeAmountCase } from "../../apps/desktop/ui/base/fields/whole_amount.fixture";
import type { FormStep } from "./form_steps";


export interface WholePesoCase {
  tool: string;
  field: string;
  setup: readonly FormStep[];
  // The headline 1.500.000 gives, where a worked figure is known.
  headline?: string;
}

export const CENTAVOS = "1.500.000,75";
export const WHOLE_PESOS_HINT = "Escribe el valor en pesos enteros, sin centavos.";

const lateDates: FormStep[] = [["fill", "Fecha de vencimiento", "10/04/2026"], ["fill", "Fecha de presentación", "15/06/2026"]];
const savingsTerms: FormStep[] = [["fill", "Tasa (%)", "10"], ["fill", "Plazo en meses", "12"]];

export const wholePesoCases: readonly WholePesoCase[] = [
  // Two months late on a tax of 1.500.000: the minimum sanction of 10 UVT.
  { tool: "Sanción por extemporaneidad", field: "Impuesto o retención a cargo", setup: lateDates, headline: "$ 523.740" },
  { tool: "Sanción por extemporaneidad", field: "Saldo a favor (opcional)",
    setup: [...lateDates, ["select", "Base de la sanción", "con_ingresos"], ["fill", "Ingresos brutos", "900000000"]] },
  { tool: "Sanción por corrección", field: "Valor de la diferencia",
    setup: [["fill", "Fecha de vencimiento", "10/03/2026"], ["fill", "Presentación de la declaración inicial", "10/03/2026"],
      ["fill", "Fecha de la corrección", "20/05/2026"]] },
  { tool: "Intereses de mora", field: "Saldo insoluto",
    setup: [["fill", "Fecha de vencimiento", "10/07/2026"], ["fill", "Fecha de pago", "20/08/2026"]] },
  { tool: "Préstamo y cuotas", field: "Valor del préstamo", setup: [["fill", "Tasa (%)", "24,5"], ["fill", "Plazo en meses", "12"]] },
  { tool: "Ahorro y metas", field: "Capital inicial", setup: [["fill", "Aporte mensual", "200000"], ...savingsTerms] },
  { tool: "Ahorro y metas", field: "Aporte mensual", setup: [["fill", "Capital inicial", "1000000"], ...savingsTerms] },
  { tool: "Ahorro y metas", field: "Meta de ahorro", setup: [["select", "¿Qué quieres calcular?", "meta"], ...savingsTerms] },
];

/** A whole-peso field of a screen: where its result stands and what that result shows while it has no amount. */
export interface WholePesoField {
  screen: string;
  field: string;
  setup: readonly FormStep[];
  /** The field's own text for centavos. */
  centavos: string;
  /** The result area, and what in it says that no amount came: an element, or a text (none where the result never reaches the amount). */
  area: string;
  noAmount: { selector: string } | { text: string } | null;
  // The headline 1.500.000 gives, where a worked figure is known.
  headline?: string;
}

export const toolFields: readonly WholePesoField[] = wholePesoCases.map((c) => ({
  screen: c.tool, field: c.field, setup: c.setup, centavos: WHOLE_PESOS_HINT, area: ".herr-res", noAmount: { selector: ".vacio-res" },
  headline: c.headline,
}));

// The withholding tabs, each with the choices that bring its card to the amount.
export const withholdingFields: readonly WholePesoField[] = [
  { screen: "ReteFuente", field: "Base (antes de IVA)", centavos: "Escribe la base en pesos enteros, sin centavos.",
    setup: [["select", "¿El perfil que paga está en el régimen SIMPLE de tributación?", "no"],
      ["select", "¿El perfil que paga es agente de retención en la fuente a título de renta?", "yes"]],
    area: ".ret-resultado", noAmount: { text: "Falta la base sobre la que se calcula" } },
  { screen: "ReteIVA", field: "IVA de la operación", centavos: WHOLE_PESOS_HINT,
    setup: [["select", "¿El pagador es agente de retención de IVA?", "yes"], ["select", "Supuesto de la operación", "general"]],
    area: ".ret-resultado", noAmount: { text: "Falta el IVA de la operación" } },
  { screen: "ReteICA", field: "Base del pago (antes de IVA)", centavos: "Escribe la base en pesos enteros, sin centavos.",
    setup: [["select", "Municipio donde se causa el impuesto", "05001"]],
    // No municipality's rules are verified yet, so the card stops before the base.
    area: ".ret-resultado", noAmount: null },
  { screen: "Pagos al exterior", field: "Valor del pago o abono en cuenta", centavos: WHOLE_PESOS_HINT,
    setup: [["select", "Concepto del pago", "general_408"],
      ["select", "¿El beneficiario está en jurisdicción no cooperante, de baja o nula imposición o régimen preferencial?", "no"]],
    area: ".ret-resultado", noAmount: { text: "Falta la base del pago" } },
];

/** One entry of the stream: its keys, and the case it checks (none for a reference amount typed as digits). */
export interface KeyedEntry {
  keys: readonly string[];
  case?: WholeAmountCase;
  reference?: string;
}

/**
 * Every case of the table as keys, each typed anew as a user does (a click into the field,
 * Ctrl+A, Backspace), after the amounts the cases read typed as digits alone, whose results
 * the cases' results are held to. "SelectAll" is Ctrl+A.
 */
export function keyStream(cases: readonly WholeAmountCase[] = wholeAmountCases): KeyedEntry[] {
  const anew = ["Click", "SelectAll", "Backspace"];
  const typed = cases.filter((c) => !c.outside);
  const amounts = [...new Set(typed.flatMap((c) => (c.reads === null ? [] : [c.reads])))];
  return [
    ...amounts.map((reads) => ({ keys: [...anew, ...reads.replace(/\D/g, "")], reference: reads })),
    ...typed.map((c) => ({ keys: [...anew, ...keysOf(c.keys)], case: c })),
  ];
}

/** What the page saw of one entry: the field when its last key had been taken, and on the way. */
export interface KeyedSnapshot {
  value: string;
  invalid: string | null;
  hint: string | null;
  empty: boolean;
  result: string;
  firstMarked: string | null;
  emptyUnmarked: string[];
}

/**
 * The page's side (source for page.evaluate and the window's steps): `__wholePesoWatch.start`
 * watches one field; each Ctrl+A in it closes the entry before and opens the next, which
 * counts from the Backspace that empties the field. On the way it notes the first text
 * marked refused and any unmarked text with a digit other than zero while the result
 * shows no amount.
 * `keys()` counts the presses taken (keys other than Shift and Control, and clicks once let go).
 */
export const WATCH_SOURCE = `(() => {
  if (window.__wholePesoWatch) return;
  let input = null, area = "", noAmount = {}, current = null, presses = 0;
  const snaps = [];
  const empty = () => noAmount === null ? false : noAmount.selector !== undefined
    ? document.querySelector(area + " " + noAmount.selector) !== null
    : (document.querySelector(area)?.textContent ?? "").includes(noAmount.text);
  const check = () => {
    if (input === null || current === null || !current.armed) return;
    const marked = input.getAttribute("aria-invalid") === "true";
    if (marked && current.firstMarked === null) current.firstMarked = input.value;
    // A text of zeros alone (what a corrected first digit leaves) reads 0, which a screen may take for no amount.
    if (!marked && /[1-9]/.test(input.value) && empty() && !current.emptyUnmarked.includes(input.value)) current.emptyUnmarked.push(input.value);
  };
  const snap = () => {
    const hint = input.closest(".campo").querySelector(".campo-ayuda");
    snaps.push({ value: input.value, invalid: input.getAttribute("aria-invalid"), hint: hint === null ? null : hint.textContent,
      empty: empty(), result: document.querySelector(area)?.innerText ?? "", firstMarked: current.firstMarked, emptyUnmarked: current.emptyUnmarked });
  };
  new MutationObserver(check).observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
  document.addEventListener("input", () => {
    if (current !== null && !current.armed && input.value === "") current.armed = true;
    setTimeout(check);
  }, true);
  // A click counts once its button is let go; WebKitGTK may hand the page a lone mouseup first.
  let down = false;
  document.addEventListener("mousedown", () => { down = true; }, true);
  document.addEventListener("mouseup", () => {
    if (down) presses++;
    down = false;
  }, true);
  document.addEventListener("keydown", (e) => {
    if (e.key === "Shift" || e.key === "Control") return;
    presses++;
    if (input !== null && e.ctrlKey && e.key.toLowerCase() === "a") {
      if (current !== null) snap();
      current = { armed: false, firstMarked: null, emptyUnmarked: [] };
    }
  }, true);
  window.__wholePesoWatch = {
    start: (el, a, n) => { input = el; area = a; noAmount = n; current = null; snaps.length = 0; presses = 0; },
    keys: () => presses,
    finish: () => { if (current !== null) snap(); current = null; input = null; return snaps.splice(0); },
  };
})();`;

// A result without the moment it was calculated, which moves on in the real window.
const steady = (result: string) => result.replace(/Calculado el [^\n]*/g, "");

/** Holds each case's snapshot to the table, and its result to the one its amount gives typed as digits. */
export function expectKeyedSnapshots(where: string, field: WholePesoField, stream: readonly KeyedEntry[], snaps: readonly KeyedSnapshot[]): void {
  expect(snaps.length, where).toBe(stream.length);
  const results = new Map<string, string>();
  stream.forEach((entry, i) => {
    const got = snaps[i];
    if (entry.reference !== undefined) {
      expect({ value: got.value, empty: got.empty }, `${where}: ${entry.reference} typed as digits`).toEqual({ value: entry.reference, empty: false });
      results.set(entry.reference, steady(got.result));
      return;
    }
    const c = entry.case!;
    const hint = c.refusal === undefined ? null : c.refusal === CENTAVOS_REFUSAL ? field.centavos : c.refusal;
    expect({ value: got.value, invalid: got.invalid, hint, firstMarked: got.firstMarked, emptyUnmarked: got.emptyUnmarked }, `${where}: ${c.keys}`)
      .toEqual({ value: c.shown, invalid: c.refusal === undefined ? null : "true", hint: got.hint, firstMarked: c.firstMarked ?? null, emptyUnmarked: [] });
    expect(got.hint, `${where}: ${c.keys}`).toBe(hint);
    if (c.reads === null) expect(got.empty, `${where}: ${c.keys} gives no amount`).toBe(field.noAmount !== null);
    else expect(steady(got.result), `${where}: ${c.keys} reads ${c.reads}`).toBe(results.get(c.reads));
  });
}

/**
 * Each entry of the stream typed into the field in Chromium: characters with pressSequentially, other keys pressed
 * (with their modifiers held); after "Elsewhere", keys go to a bare line of text laid over the page, until a click back.
 */
export async function typeKeyed(page: Page, field: Locator, target: WholePesoField, stream: readonly KeyedEntry[]): Promise<KeyedSnapshot[]> {
  await page.evaluate(WATCH_SOURCE);
  await field.evaluate((el, [area, noAmount]) => (window as unknown as { __wholePesoWatch: { start(...a: unknown[]): void } })
    .__wholePesoWatch.start(el, area, noAmount), [target.area, target.noAmount] as const);
  const other = page.getByLabel("Otra línea de texto", { exact: true });
  if (stream.some((e) => e.keys.includes("Elsewhere"))) {
    await page.evaluate(() => {
      const input = document.createElement("input");
      input.setAttribute("aria-label", "Otra línea de texto");
      input.style.cssText = "position: fixed; bottom: 0; right: 0; z-index: 2147483647";
      document.body.append(input);
    });
  }
  let elsewhere = false;
  for (const entry of stream) {
    let text = "";
    const flush = async () => {
      if (text !== "") await (elsewhere ? page.keyboard.type(text) : field.pressSequentially(text));
      text = "";
    };
    for (const key of entry.keys) {
      if (key.length === 1) {
        text += key;
        continue;
      }
      await flush();
      if (key === "Click") {
        // At the right end of the box, so the caret lands at the end of the text.
        const box = (await field.boundingBox())!;
        await page.mouse.click(box.x + box.width - 3, box.y + box.height / 2);
        elsewhere = false;
      } else if (key === "Elsewhere") {
        await other.click();
        elsewhere = true;
      } else await page.keyboard.press(key === "SelectAll" ? "Control+A" : key);
    }
    await flush();
  }
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  // The other line goes with the stream, so that it covers nothing the page's next steps click.
  await page.evaluate(() => document.querySelector("input[aria-label='Otra línea de texto']")?.remove());
  return page.evaluate(() => (window as unknown as { __wholePesoWatch: { finish(): KeyedSnapshot[] } }).__wholePesoWatch.finish());
}
