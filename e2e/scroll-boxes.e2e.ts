// What scrolls inside its own box is reached from the keyboard in Chromium, at the two
// window sizes: ReteFuente's result card is a Tab stop after the last question while its
// details scroll, and PageDown and End bring its last line into view; ReteICA's card keeps
// its details in view beside its open findings; the municipal calendar's last column is
// brought into view by the keys alone.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { openPage, pageStarted, shot } from "./support/browser";
import type { TestHost } from "./support/host";
import { SIZES } from "./support/result_view";
import { CALENDAR_BOX, CARD, FINDINGS, LAST_QUESTION, MEASURE_BOX, RETEFUENTE_365, RETEICA_MEDELLIN, openTab, type BoxView } from "./support/scroll_boxes";
import { labelled, runSteps } from "./support/form_steps";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";

let host: TestHost;
let browser: Browser;
beforeAll(async () => {
  [host, browser] = await startHostAndBrowser({ scrollbars: true });
});
afterAll(() => stopHostAndBrowser(host, browser));

const frame = (page: Page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
const view = (page: Page, selector: string) => page.evaluate(new Function("s", `return (${MEASURE_BOX})(s)`) as (s: string) => BoxView, selector);



describe.each(SIZES)("at %d by %d", (width, height) => {
  async function open(): Promise<Page> {
    const page = await openPage(browser, host.url, { now: "2026-03-05T15:00:00-05:00", viewport: { width, height } });
    await pageStarted(page);
    return page;
  }

  it("stops the Tab on ReteFuente's card after the last question while its details scroll, and its keys bring its last line into view", async () => {
    const page = await open();
    await openTab(page, "ReteFuente");
    await runSteps(page, RETEFUENTE_365);
    await expect.poll(() => page.locator(CARD).innerText()).toContain("Calculado el");
    await frame(page);
    const before = await view(page, CARD);
    await labelled(page, LAST_QUESTION).focus();
    await page.keyboard.press("Tab");
    await frame(page);
    const stop = await view(page, CARD);
    if (!before.overflows) {
      // Nothing scrolls inside the card: the Tab goes on to the note.
      expect(stop.focused).toBe(false);
      await expect.poll(() => page.evaluate(() => document.activeElement?.getAttribute("placeholder"))).toBe("Nota (opcional)");
      await page.context().close();
      return;
    }
    expect(stop).toMatchObject({ focused: true, tabIndex: 0, ring: "solid 2px" });
    expect(stop.name).toContain("ReteFuente · ");
    expect(stop.lastLine, "the last line before any key").toBe(false);
    await page.keyboard.press("PageDown");
    await frame(page);
    const paged = await view(page, CARD);
    expect(paged.scrollTop).toBeGreaterThan(stop.scrollTop);
    await page.keyboard.press("End");
    await frame(page);
    const end = await view(page, CARD);
    expect(end.lastLine, "«Calculado el» in view after End").toBe(true);
    await shot(page, `teclas-tarjeta-retefuente-${width}`);
    await page.keyboard.press("ArrowUp");
    await frame(page);
    expect((await view(page, CARD)).scrollTop).toBeLessThan(end.scrollTop);
    await page.keyboard.press("Home");
    await frame(page);
    expect((await view(page, CARD)).scrollTop).toBe(0);
    // And on to the note, as before.
    await page.keyboard.press("Tab");
    await expect.poll(() => page.evaluate(() => document.activeElement?.getAttribute("placeholder"))).toBe("Nota (opcional)");
    await page.context().close();
  });

  it("keeps at least 80 px of ReteICA's card below its headline in view with the findings open", async () => {
    const page = await open();
    await openTab(page, "ReteICA");
    await runSteps(page, RETEICA_MEDELLIN);
    const summary = page.locator(".ret-ica summary", { hasText: FINDINGS });
    await summary.focus();
    await page.keyboard.press("Enter");
    await expect.poll(() => summary.evaluate((s) => (s.parentElement as HTMLDetailsElement).open)).toBe(true);
    await frame(page);
    const card = await view(page, CARD);
    expect(card.details, "the card's details in view").toBeGreaterThanOrEqual(80);
    // The findings keep some lines of their own in view, and scroll from the keyboard too.
    const panel = await page.locator(".ret-ica").evaluate((e) => e.clientHeight);
    expect(panel).toBeGreaterThanOrEqual(100);
    const findings = await view(page, ".ret-ica");
    if (findings.overflows) expect(findings).toMatchObject({ tabIndex: 0, name: "Detalle de ReteICA de Medellín" });
    await shot(page, `teclas-tarjeta-reteica-${width}`);
    // Tab from the summary goes on through the findings; Shift+Tab back from it reaches the card's own stop when it scrolls.
    if (card.overflows) {
      await summary.focus();
      for (let i = 0; i < 10 && !(await view(page, CARD)).focused; i++) await page.keyboard.press("Shift+Tab");
      expect((await view(page, CARD)).focused, "the card reached by Shift+Tab").toBe(true);
      await page.keyboard.press("End");
      await frame(page);
      expect((await view(page, CARD)).lastLine).toBe(true);
    }
    await page.context().close();
  });

  it("brings the municipal calendar's last column wholly into view with the keys alone", async () => {
    const page = await open();
    await openTab(page, "Calendario municipal");
    await page.getByRole("button", { name: "Descargar Excel" }).focus();
    const before = await view(page, CALENDAR_BOX);
    await page.keyboard.press("Tab");
    await frame(page);
    const box = await view(page, CALENDAR_BOX);
    if (!before.overflows) {
      expect(box.focused).toBe(false);
      expect(before.lastColumn).toBe(true);
      await page.context().close();
      return;
    }
    expect(box).toMatchObject({ focused: true, tabIndex: 0, ring: "solid 2px", name: "Calendario municipal", lastColumn: false });
    await page.keyboard.press("ArrowRight");
    await frame(page);
    expect((await view(page, CALENDAR_BOX)).scrollLeft).toBeGreaterThan(0);
    await page.keyboard.press("End");
    await frame(page);
    expect((await view(page, CALENDAR_BOX)).lastColumn, "the last column after End").toBe(true);
    await shot(page, `teclas-calendario-${width}`);
    await page.keyboard.press("Home");
    await frame(page);
    expect((await view(page, CALENDAR_BOX)).scrollLeft).toBe(0);
    // Down goes on to the sheet, which scrolls the table's rows into view.
    const sheetTop = () => page.locator(".hoja-cuerpo").evaluate((e) => e.scrollTop);
    const top = await sheetTop();
    await page.keyboard.press("PageDown");
    await expect.poll(sheetTop).toBeGreaterThan(top);
    await page.context().close();
  });
});

// Every box's observer, counted as the page uses it: each element observed and not let go since.
const COUNT_WATCHED = () => {
  const watched = new Set<Element>();
  const Native = window.ResizeObserver;
  class Counted extends Native {
    private own = new Set<Element>();
    observe(el: Element, o?: ResizeObserverOptions) { this.own.add(el); watched.add(el); super.observe(el, o); }
    unobserve(el: Element) { this.own.delete(el); watched.delete(el); super.unobserve(el); }
    disconnect() { for (const el of this.own) watched.delete(el); this.own.clear(); super.disconnect(); }
  }
  window.ResizeObserver = Counted;
  (window as unknown as { watchedGone: () => number }).watchedGone = () => [...watched].filter((e) => !e.isConnected).length;
};

describe("the boxes' observers", () => {
  it("let go of what leaves a box: after 50 clears and retypes of ReteFuente's base none that left the page is watched", async () => {
    const context = await browser.newContext({ locale: "es-CO", timezoneId: "America/Bogota", viewport: { width: 1280, height: 800 } });
    await context.addInitScript(COUNT_WATCHED);
    const page = await context.newPage();
    await page.goto(host.url);
    await pageStarted(page);
    await openTab(page, "ReteFuente");
    await runSteps(page, RETEFUENTE_365.filter(([, label]) => label !== "Base (antes de IVA)"));
    const base = labelled(page, "Base (antes de IVA)");
    const save = page.getByRole("button", { name: "Guardar en el historial" });
    for (let i = 0; i < 50; i++) {
      await base.fill("1500000");
      await save.waitFor();
      await base.fill("");
      await save.waitFor({ state: "detached" });
    }
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    expect(await page.evaluate(() => (window as unknown as { watchedGone: () => number }).watchedGone())).toBe(0);
    await context.close();
  });
});
