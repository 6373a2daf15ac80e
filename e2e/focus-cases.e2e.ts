// The focus after a change, in Chromium, by keys only, over a store filled as the
// phone fills it: an editor saved on a record that moves, "Guardar respaldo", the row
// after a removal, a summary that closes, a sort mark that widens its button and a
// line put above the focused control each leave the focus on a control of the screen,
// wholly in view, and the next Tab on the screen. A notice's message is written into
// the one live region that stood before it.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { openPage, pageStarted, railEntry } from "./support/browser";
import { FOCUS_CASES, FOCUS_KIT, NEXT_TAB, focusFault, type CaseStep } from "./support/focus_cases";
import type { FocusView } from "./support/keyboard_sweep";
import type { TestHost } from "./support/host";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";
import { fillPhoneStore } from "./support/tables";

const kit = <T>(page: Page, call: string) => page.evaluate(`window.focusKit.${call}`) as Promise<T>;

async function run(page: Page, step: CaseStep): Promise<void> {
  switch (step[0]) {
    case "screen": await kit(page, `screen(${JSON.stringify(step[1])}, ${JSON.stringify(step[2] ?? null)})`); break;
    case "fill": await kit(page, `fill(${JSON.stringify(step[1])})`); break;
    case "keys": for (const k of step[1]) await page.keyboard.press(k); break;
    default: await kit(page, `${step[0]}(${JSON.stringify(step[1])})`);
  }
}

const SIZES = [...new Set(FOCUS_CASES.map((c) => c.size.join("x")))].map((s) => s.split("x").map(Number) as [number, number]);

describe.each(SIZES)("at %d by %d", (width, height) => {
  let host: TestHost;
  let browser: Browser;
  let page: Page;
  beforeAll(async () => {
    [host, browser] = await startHostAndBrowser({ scrollbars: true });
    await fillPhoneStore(host);
    page = await openPage(browser, host.url, { now: "2026-03-05T15:00:00-05:00", viewport: { width, height } });
    await pageStarted(page);
    await page.evaluate(`(async () => { ${FOCUS_KIT} })()`);
  });
  afterAll(() => stopHostAndBrowser(host, browser));

  it.each(FOCUS_CASES.filter((c) => c.size[0] === width && c.size[1] === height))("$name: the focus on the screen, wholly in view, the next Tab on it", async (c) => {
    for (const step of c.steps) await run(page, step);
    let fault = "";
    await expect.poll(async () => (fault = focusFault(await kit<FocusView>(page, "view()"))), { timeout: 5_000 }).toBe("").catch(() => {});
    expect(fault, c.name).toBe("");
    await kit(page, "markNext()");
    await page.keyboard.press("Tab");
    expect(await kit<boolean>(page, "onNext()"), NEXT_TAB).toBe(true);
  });

  it("writes a notice's message into the live region that stood before it", async () => {
    await kit(page, `screen("Facturas", null)`);
    const region = page.locator(".aviso-voz");
    expect(await region.getAttribute("aria-live"), "the region stands before the first notice").toBe("polite");
    expect(await region.innerText()).toBe("");
    await railEntry(page, "Facturas").focus();
    await page.getByRole("button", { name: "Descargar Excel" }).focus();
    await page.keyboard.press("Enter");
    await expect.poll(() => region.innerText()).toMatch(/^Excel guardado en Descargas: /);
    await page.evaluate(() => window.dispatchEvent(new CustomEvent("zunda:aviso", { detail: { texto: "No se pudo guardar: disco lleno", error: true } })));
    await expect.poll(() => region.innerText()).toBe("No se pudo guardar: disco lleno");
    expect(await region.getAttribute("aria-live"), "an error is read at once").toBe("assertive");
  });
});
