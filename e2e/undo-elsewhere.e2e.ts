// Undo and redo in another field of a screen with a whole-peso amount, in the real page
// in Chromium: the other field, plain (a note, the rate) or one that rewrites its text (a
// date, the months), steps its own list, past its own edits nothing changes, and the
// engine's undo never runs. The amount and the figure stand as they were; back in the
// amount, its own Ctrl+Z steps it.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser } from "playwright-core";
import { openPage, pageStarted, railEntry, shot } from "./support/browser";
import type { TestHost } from "./support/host";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";
import { runSteps, type FormStep } from "./support/form_steps";

let host: TestHost;
let browser: Browser;

beforeAll(async () => {
  [host, browser] = await startHostAndBrowser();
});
afterAll(() => stopHostAndBrowser(host, browser));

interface ElsewhereCase {
  name: string;
  entry: string;
  tab?: string;
  before: readonly FormStep[];
  amount: string;
  // Answered once the amount is in, where the questions come with it.
  after?: readonly FormStep[];
  other: string;
  // A key typed and one erased in the other field, from the end of its text.
  edit: readonly string[];
  figure: string;
}

const CARD = ".ret-resultado .ret-tarjeta .ret-grande";
const TOOL = ".herr-res .res-valor";
const loanTerms: FormStep[] = [["type", "Tasa (%)", "24,5"], ["type", "Plazo en meses", "12"]];

const cases: readonly ElsewhereCase[] = [
  { name: "ReteIVA, its date", entry: "Retenciones", tab: "ReteIVA",
    before: [["select", "¿El pagador es agente de retención de IVA?", "yes"], ["select", "Supuesto de la operación", "general"]],
    amount: "IVA de la operación", other: "Fecha del pago o abono en cuenta", edit: ["End", "Backspace", "6"], figure: CARD },
  { name: "late filing, its filing date", entry: "Sanción por extemporaneidad",
    before: [["type", "Fecha de vencimiento", "10/04/2026"], ["type", "Fecha de presentación", "15/06/2026"]],
    amount: "Impuesto o retención a cargo", other: "Fecha de presentación", edit: ["End", "Backspace", "6"], figure: TOOL },
  { name: "ReteFuente, its note", entry: "Retenciones", before: [], amount: "Base (antes de IVA)",
    after: [["select", "¿El perfil que paga está en el régimen SIMPLE de tributación?", "no"],
      ["select", "¿El perfil que paga es agente de retención en la fuente a título de renta?", "yes"]],
    other: "Nota para el historial", edit: ["x", "Backspace"], figure: CARD },
  { name: "the loan, its rate", entry: "Préstamo y cuotas", before: loanTerms, amount: "Valor del préstamo",
    other: "Tasa (%)", edit: ["End", "Backspace", "5"], figure: TOOL },
  { name: "the loan, its months", entry: "Préstamo y cuotas", before: loanTerms, amount: "Valor del préstamo",
    other: "Plazo en meses", edit: ["End", "Backspace", "2"], figure: TOOL },
];

describe("undo and redo in another field of the screen", () => {
  it.each(cases)("$name: never change the amount or the figure", async (c) => {
    const page = await openPage(browser, host.url, { now: "2026-03-05T15:00:00-05:00" });
    await pageStarted(page);
    await railEntry(page, c.entry).click();
    if (c.tab !== undefined) {
      // The view settles on the tab it was opened with after its first paint: clicked until the tab is the one shown.
      const tab = page.getByRole("tab", { name: c.tab, exact: true });
      await expect.poll(async () => {
        if (await tab.getAttribute("aria-selected") !== "true") await tab.click();
        return page.locator(".ret-cabeza h2").innerText();
      }).toBe(c.tab);
    }
    await runSteps(page, c.before);
    const amount = page.getByLabel(c.amount, { exact: true });
    const other = page.getByLabel(c.other, { exact: true });
    const figure = page.locator(c.figure);
    await amount.click();
    await amount.pressSequentially("35000000");
    await runSteps(page, c.after ?? []);
    await other.click();
    const stands = async () => ({ amount: await amount.inputValue(), figure: (await figure.allInnerTexts()).join(), other: await other.inputValue(),
      focus: await other.evaluate((el) => el === document.activeElement) });
    await expect.poll(() => amount.inputValue()).toBe("35.000.000");
    const left = await stands();
    expect(left.figure).toMatch(/^\$ [1-9]/);
    const seen: string[] = [];
    // The engine's undo and redo that reach the amount's old edits, as the amount's input events name them.
    await amount.evaluate((el) => {
      const w = window as unknown as { reached: string[] };
      w.reached = [];
      for (const type of ["beforeinput", "input"]) {
        el.addEventListener(type, (e) => {
          if ((e as InputEvent).inputType.startsWith("history")) w.reached.push(`${type} ${(e as InputEvent).inputType}`);
        });
      }
    });
    for (const key of [...c.edit, ...Array(5).fill("Control+z"), ...Array(5).fill("Control+Shift+z")]) {
      await page.keyboard.press(key);
      // The page has taken the key once a frame has gone by.
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      const now = await stands();
      seen.push(`${key}: ${now.other} ${now.figure}`);
      // The figure moves only with the other field's own text, which its own undo steps.
      expect({ ...now, other: undefined, figure: now.other === left.other ? now.figure : left.figure }, `${c.name}: ${seen.join(", ")}`)
        .toEqual({ ...left, other: undefined });
    }
    // Its own edits undone and redone, the other field stands as it was left.
    expect(await stands(), `${c.name}: ${seen.join(", ")}`).toEqual(left);
    const reached = await page.evaluate(() => (window as unknown as { reached: string[] }).reached);
    expect(reached, `${c.name}: the engine's undo never ran`).toEqual([]);
    console.log(`${c.name}: ${left.amount} and ${left.figure} stand; ${seen.join(", ")}`);
    // Back in the amount, at the end of its text: its own last edit, the last zero typed.
    const box = (await amount.boundingBox())!;
    await page.mouse.click(box.x + box.width - 3, box.y + box.height / 2);
    await page.keyboard.press("Control+z");
    await expect.poll(() => amount.inputValue()).toBe("3.500.000");
    await expect.poll(() => figure.allInnerTexts()).not.toEqual([left.figure]);
    await shot(page, `deshacer-en-otro-campo-${c.entry === "Retenciones" ? c.tab ?? "ReteFuente" : c.entry}-${c.other}`.replace(/[^\w-]+/g, "-"));
    await page.context().close();
  });
});
