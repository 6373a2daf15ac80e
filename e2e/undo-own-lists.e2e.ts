// Undo and redo are the focused text field's own, in the real page in Chromium with real
// keys: every screen from the rail and every tab, in the state a user fills it to, with
// every row's detail and every editor it opens ("Nuevo…", "Editar"), walked once: each text
// field the page shows is typed into, and Ctrl+Z and Ctrl+Shift+Z with the focus on each
// kind of neighbour change no field's text and keep the focus where it is, while back in the
// field they step its own typing (support/field_walk.ts). Throughout, the page runs with its
// checks on: a screen that rewrote a field's text behind the glue fails it. Then the cases a
// user met: the loan's figure under Ctrl+Z on a select, a button and the page; the invoice
// editor's fields each undoing only their own typing; the rate typed before the months.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { clickRow, openPage, pageStarted, railEntry, shot } from "./support/browser";
import type { TestHost } from "./support/host";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";
import { runSteps } from "./support/form_steps";
import { VIEW_CASES, filledSteps } from "./support/result_view";
import { fillPhoneStore } from "./support/tables";
import { FIELD_WALK, walkFields, type WalkDriver } from "./support/field_walk";

let host: TestHost;
let browser: Browser;
let page: Page;
const errors: string[] = [];

beforeAll(async () => {
  [host, browser] = await startHostAndBrowser();
  await fillPhoneStore(host);
});
afterAll(() => stopHostAndBrowser(host, browser));

const frame = (p: Page) => p.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

// A page of its own, with the page's checks on and its errors kept.
async function checkedPage(): Promise<Page> {
  const p = await openPage(browser, "about:blank", { now: "2026-03-05T15:00:00-05:00" });
  await p.addInitScript(() => { globalThis.__zundaChecks = true; });
  p.on("pageerror", (e) => errors.push(e.message));
  await p.goto(host.url);
  await pageStarted(p);
  return p;
}

const driver = (p: Page): WalkDriver => ({
  call: (method, ...args) => p.evaluate(([m, a]) => (window as unknown as { fieldWalk: Record<string, (...x: unknown[]) => unknown> }).fieldWalk[m as string](...(a as unknown[])), [method, args] as const) as never,
  press: async (keys) => { for (const k of keys) await p.keyboard.press(k); },
  click: (at) => p.mouse.click(at.x, at.y),
  selectAll: "Control+a",
});

const title = (p: Page) => p.locator(".hoja-cabeza h1").innerText();
const texts = (p: Page, selector: string) => p.evaluate((s) => [...document.querySelectorAll<HTMLElement>(s)]
  .filter((e) => e.getClientRects().length > 0).map((e) => (e.getAttribute("aria-label") || e.textContent || "").trim()), selector);

// The walk over what the page shows now (inside `within`, a side panel), its script put in afresh.
async function walkHere(p: Page, where: string, walked: string[], within?: string): Promise<void> {
  await p.evaluate(FIELD_WALK);
  for (const name of await walkFields(driver(p), where, within)) walked.push(`${where}: ${name}`);
  expect(errors, where).toEqual([]);
}

// A screen opened from the rail and its tab, answered as a user fills it to its result where a case says how.
async function openState(p: Page, entry: string, tab: string | undefined): Promise<void> {
  await railEntry(p, entry).click();
  await expect.poll(() => title(p)).toBe(entry);
  if (tab !== undefined) {
    const t = p.locator(".hoja-cuerpo [role=tab]").filter({ hasText: tab }).first();
    await expect.poll(async () => {
      if (await t.getAttribute("aria-selected") !== "true") await t.click();
      return t.getAttribute("aria-selected");
    }).toBe("true");
  }
  // The withholding tabs are the same under either entry; the first is ReteFuente.
  const filled = VIEW_CASES.find((c) => (tab === undefined ? c.entry === entry && c.tab === undefined : (c.tab ?? (c.entry === "Retenciones" ? "ReteFuente" : "")) === tab));
  if (filled !== undefined) await runSteps(p, filledSteps(filled));
  // What a ticked box opens (the partial payments).
  for (const box of await p.locator(".hoja-cuerpo input[type=checkbox]:not(:checked)").all()) if (await box.isVisible()) await box.check();
  await frame(p);
}

describe("every text field keeps its own undo list, and the engine's never acts", () => {
  it("on every screen, tab, row detail and editor, with the focus on each kind of neighbour", async () => {
    page = await checkedPage();
    const started = Date.now();
    const walked: string[] = [];
    const entries = (await texts(page, ".riel .entrada .entrada-texto"));
    const tabsDone = new Set<string>();
    for (const entry of entries) {
      await openState(page, entry, undefined);
      const tabs = (await texts(page, ".hoja-cuerpo [role=tab]")).map((t) => t.replace(/\s*\(\d+\)$/, ""));
      for (const tab of tabs.length > 0 ? tabs : [undefined]) {
        if (tab !== undefined && tabsDone.has(tab)) continue;
        if (tab !== undefined) tabsDone.add(tab);
        await openState(page, entry, tab);
        const where = tab === undefined ? entry : `${entry}, ${tab}`;
        await walkHere(page, where, walked);
        // A row's detail, and the editors its screen and the detail open.
        const rows = page.locator(".hoja-cuerpo tr[data-fila]");
        if (await rows.count() > 0) {
          await openState(page, entry, tab);
          await clickRow(rows.first());
          await walkHere(page, `${where}, a row's detail`, walked, ".panel-lateral, .hist-detalle");
          const edit = page.locator(".panel-lateral button", { hasText: /^Editar$/ });
          if (await edit.count() > 0) {
            await edit.click();
            await walkHere(page, `${where}, a row's editor`, walked, ".panel-lateral");
          }
        }
        for (const opener of await texts(page, ".hoja-cuerpo button")) {
          if (/^Nuev[oa] /.test(opener)) {
            await openState(page, entry, tab);
            await page.getByRole("button", { name: opener, exact: true }).click();
            await page.locator(".panel-lateral").waitFor();
            await walkHere(page, `${where}, ${opener}`, walked, ".panel-lateral");
          } else if (opener === "Crear mi código") {
            // The fields of the keys and of the pasted invoices, once there is a code.
            await page.getByLabel("Nombre que verán quienes envían").fill("Ana");
            await page.getByRole("button", { name: opener, exact: true }).click();
            await page.getByLabel("Código de recopilación").waitFor();
            await walkHere(page, `${where}, its code made`, walked);
          }
        }
      }
    }
    console.log(`${walked.length} fields walked in ${Math.round((Date.now() - started) / 1000)} s:\n${walked.join("\n")}`);
    // The kinds of field the kit draws, each met at least once.
    for (const kind of ["input «Buscar en facturas»", "«Valor del préstamo»", "«Fecha de vencimiento»", "«Plazo en meses»", "input «Tasa (%)»",
      "«Nota para el historial»", "«Contraseña del respaldo»", "textarea «Paquete de facturas»", "«N.º de factura»", "«Título»"]) {
      expect(walked.some((w) => w.includes(kind)), kind).toBe(true);
    }
    await page.context().close();
  });
});

describe("the cases a user met", () => {
  const loan = async (p: Page) => {
    await railEntry(p, "Préstamo y cuotas").click();
    for (const [label, text] of [["Valor del préstamo", "10000000"], ["Plazo en meses", "12"], ["Tasa (%)", "24,5"]]) {
      await p.getByLabel(label, { exact: true }).click();
      await p.keyboard.type(text);
    }
  };
  const fieldsOf = (p: Page) => p.evaluate(() => [...document.querySelectorAll<HTMLInputElement>(".hoja-cuerpo input, .hoja-cuerpo textarea")].map((e) => e.value));

  it("the loan: Ctrl+Z twice on «Tipo de tasa», on «Guardar en el historial» and on the page changes no field and no figure", async () => {
    const p = await checkedPage();
    await loan(p);
    const figure = p.locator(".herr-res .res-valor");
    await expect.poll(() => figure.first().innerText()).toBe("$ 936.497");
    const stands = async () => ({ fields: await fieldsOf(p), figure: await figure.allInnerTexts(), focus: await p.evaluate(() => document.activeElement?.outerHTML.slice(0, 80)) });
    const moves: [string, () => Promise<void>][] = [
      ["Tipo de tasa", () => p.keyboard.press("Shift+Tab")],
      ["Guardar en el historial", () => p.getByRole("button", { name: "Guardar en el historial" }).focus()],
      ["the page", async () => { const box = (await p.locator(".hoja-cabeza").boundingBox())!; await p.mouse.click(box.x + box.width - 8, box.y + 6); }],
    ];
    for (const [to, move] of moves) {
      await p.getByLabel("Tasa (%)", { exact: true }).click();
      await move();
      await frame(p);
      const left = await stands();
      for (let i = 0; i < 2; i++) {
        await p.keyboard.press("Control+z");
        await frame(p);
        expect(await stands(), `${to}: Ctrl+Z ${i + 1}`).toEqual(left);
      }
    }
    expect(await figure.first().innerText()).toBe("$ 936.497");
    await shot(p, "deshacer-prestamo-fuera-de-campo");
    expect(errors).toEqual([]);
    await p.context().close();
  });

  it("the invoice editor: Ctrl+Z in «N.º de factura» steps back only its own typing", async () => {
    const p = await checkedPage();
    await railEntry(p, "Facturas").click();
    await p.getByRole("button", { name: "Nueva factura" }).click();
    const typed: [string, string][] = [["N.º de factura", "FE-9"], ["Emisor", "Papeleria Ana"], ["Nota", "pagada en efectivo"]];
    for (const [label, text] of typed) {
      await p.getByLabel(label, { exact: true }).click();
      await p.keyboard.type(text);
    }
    const number = p.getByLabel("N.º de factura", { exact: true });
    await number.click();
    await p.keyboard.press("Control+z");
    await frame(p);
    const values = async () => Promise.all(typed.map(([label]) => p.getByLabel(label, { exact: true }).inputValue()));
    expect(await values()).toEqual(["", "Papeleria Ana", "pagada en efectivo"]);
    expect(await number.evaluate((e) => e === document.activeElement)).toBe(true);
    for (let i = 0; i < 3; i++) await p.keyboard.press("Control+z");
    await frame(p);
    expect(await values()).toEqual(["", "Papeleria Ana", "pagada en efectivo"]);
    await p.keyboard.press("Control+Shift+z");
    await frame(p);
    expect(await values()).toEqual(["FE-9", "Papeleria Ana", "pagada en efectivo"]);
    await shot(p, "deshacer-editor-factura");
    expect(errors).toEqual([]);
    await p.context().close();
  });

  it("the loan: the rate typed before the months steps back with its own Ctrl+Z", async () => {
    const p = await checkedPage();
    await railEntry(p, "Préstamo y cuotas").click();
    const rate = p.getByLabel("Tasa (%)", { exact: true });
    await rate.click();
    await p.keyboard.type("24,5");
    await p.getByLabel("Plazo en meses", { exact: true }).click();
    await p.keyboard.type("36");
    await rate.click();
    await p.keyboard.press("Control+z");
    await expect.poll(() => rate.inputValue()).toBe("");
    expect(await p.getByLabel("Plazo en meses", { exact: true }).inputValue()).toBe("36");
    await p.keyboard.press("Control+Shift+z");
    await expect.poll(() => rate.inputValue()).toBe("24,5");
    expect(errors).toEqual([]);
    await p.context().close();
  });
});
