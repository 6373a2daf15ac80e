// The accessibility checker (axe-core) over every screen in Chromium, at the two window
// sizes, over a store filled as the phone fills it: each rail entry and each withholding
// sub-tab, a row's detail and a new record's editor open, ReteFuente's card scrolled to
// its end and ReteICA's findings open. A serious or critical finding fails, naming the
// view, the rule and the elements.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { clickRow, openPage, pageStarted, railEntry } from "./support/browser";
import type { TestHost } from "./support/host";
import { SIZES } from "./support/result_view";
import { CARD, FINDINGS, LAST_QUESTION, RETEFUENTE_365, RETEICA_MEDELLIN, openTab } from "./support/scroll_boxes";
import { labelled, runSteps } from "./support/form_steps";
import { seriousFindings as check, type Finding } from "./support/axe";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";
import { fillPhoneStore } from "./support/tables";

const TABS = ["ReteFuente", "ReteIVA", "Pagos al exterior", "ReteICA", "Calendario municipal"];

let host: TestHost;
let browser: Browser;
beforeAll(async () => {
  [host, browser] = await startHostAndBrowser({ scrollbars: true });
  await fillPhoneStore(host);
});
afterAll(() => stopHostAndBrowser(host, browser));

const frame = (page: Page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

// A view: its name and how the user gets there from a freshly opened page.
const VIEWS: readonly (readonly [string, (page: Page) => Promise<void>])[] = [
  ["Facturas, a row's detail open", async (page) => {
    await railEntry(page, "Facturas").click();
    await clickRow(page.locator(".navegador tbody tr").first());
    await page.locator(".navegador .panel-lateral").waitFor();
  }],
  ["Facturas, a new invoice's editor open", async (page) => {
    await railEntry(page, "Facturas").click();
    await page.getByRole("button", { name: "Nueva factura" }).click();
    await page.locator(".navegador .panel-lateral").waitFor();
  }],
  ["Agenda, a row's detail open", async (page) => {
    await railEntry(page, "Agenda y vencimientos").click();
    await clickRow(page.locator(".navegador tbody tr").first());
    await page.locator(".navegador .panel-lateral").waitFor();
  }],
  ["Historial tributario, a row's detail open", async (page) => {
    await railEntry(page, "Historial tributario").click();
    await clickRow(page.locator(".hist-cuerpo tbody tr").first());
    await page.locator(".hist-detalle").waitFor();
  }],
  ["ReteFuente, its card scrolled to the end", async (page) => {
    await openTab(page, "ReteFuente");
    await runSteps(page, RETEFUENTE_365);
    await expect.poll(() => page.locator(CARD).innerText()).toContain("Calculado el");
    await labelled(page, LAST_QUESTION).focus();
    await page.keyboard.press("Tab");
    await page.keyboard.press("End");
  }],
  ["ReteICA, its findings open", async (page) => {
    await openTab(page, "ReteICA");
    await runSteps(page, RETEICA_MEDELLIN);
    await page.locator(".ret-ica summary", { hasText: FINDINGS }).click();
  }],
];

describe.each(SIZES)("at %d by %d", (width, height) => {
  let page: Page;
  beforeAll(async () => {
    page = await openPage(browser, host.url, { now: "2026-03-05T15:00:00-05:00", viewport: { width, height } });
    await pageStarted(page);
  });
  afterAll(() => page?.context().close());

  it("finds nothing serious on any screen of the rail nor on any withholding sub-tab", async () => {
    const entries = await page.locator(".riel .entrada .entrada-texto").allInnerTexts();
    expect(entries.length).toBeGreaterThan(15);
    const found: Record<string, Finding[]> = {};
    for (const entry of entries) {
      await railEntry(page, entry).click();
      await expect.poll(() => page.locator(".hoja-cabeza h1").innerText()).not.toBe("");
      found[entry] = await check(page);
    }
    for (const tab of TABS) {
      await openTab(page, tab);
      found[`Retenciones, ${tab}`] = await check(page);
    }
    expect(Object.entries(found).filter(([, f]) => f.length > 0)).toEqual([]);
  });

  // Each from the home screen, which leaves behind whatever the last one opened.
  it.each(VIEWS.map(([name, go]) => ({ name, go })))("finds nothing serious with $name", async ({ go }) => {
    await railEntry(page, "Inicio").click();
    await expect.poll(() => page.locator(".hoja-cabeza h1").innerText()).toBe("Inicio");
    await go(page);
    await frame(page);
    expect(await check(page)).toEqual([]);
  });
});
