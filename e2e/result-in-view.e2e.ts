// The calculators' figure stays in view in Chromium while their form is filled: the
// user scrolls the sheet down to the amount with the wheel, types it key by key and goes
// on with the form to its end, and the result's headline stays inside the sheet's
// visible area, without the sheet moving under the keys, at the two window sizes.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { openPage, pageStarted, railEntry } from "./support/browser";
import type { TestHost } from "./support/host";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";
import { labelled, runSteps } from "./support/form_steps";
import { expectSteady, MEASURE, outside, printFigures, SETTLE, shotPath, SIZES, viewCasesAt, type Measure, type ViewCase } from "./support/result_view";


const figures: [string, Measure][] = [];
afterAll(() => printFigures(figures));

describe("in Chromium", () => {
  let host: TestHost;
  let browser: Browser;
  beforeAll(async () => {
    [host, browser] = await startHostAndBrowser({ scrollbars: true });
  });
  afterAll(() => stopHostAndBrowser(host, browser));

  const frame = (page: Page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

  describe.each(SIZES)("at %d by %d", (width, height) => {
    // The case's screen, opened from the rail, with what comes before the amount answered.
    async function openCase(c: ViewCase): Promise<Page> {
      const page = await openPage(browser, host.url, { now: "2026-03-05T15:00:00-05:00", viewport: { width, height } });
      await pageStarted(page);
      await railEntry(page, c.entry).click();
      if (c.tab) {
        // The view settles on the tab it was opened with after its first paint: clicked again until the tab is the one shown.
        const tab = page.getByRole("tab", { name: c.tab, exact: true });
        await expect.poll(async () => {
          if (await tab.getAttribute("aria-selected") !== "true") await tab.click();
          return page.locator(".ret-cabeza h2").innerText();
        }).toBe(c.tab);
      }
      await runSteps(page, c.setup);
      return page;
    }

    it.each(viewCasesAt(width))("keeps $name's headline in view while its form is filled", async (c: ViewCase) => {
      const page = await openCase(c);
      // Back to the top, then down with the wheel, as the user goes, until the field shows whole.
      const body = page.locator(".hoja-cuerpo");
      await body.evaluate((e) => { e.scrollTop = 0; });
      const field = labelled(page, c.field);
      const sheet = (await body.boundingBox())!;
      await page.mouse.move(sheet.x + 40, sheet.y + sheet.height / 2);
      const wheelUntil = async (done: () => Promise<boolean>) => {
        for (let i = 0; i < 60 && !(await done()); i++) {
          await page.mouse.wheel(0, 60);
          await frame(page);
        }
      };
      await wheelUntil(async () => { const f = await field.boundingBox(); return f !== null && f.y + f.height <= sheet.y + sheet.height - 8; });
      // The wheel's scroll has come to rest before the first key.
      await expect.poll(() => body.evaluate((e) => new Promise((r) => {
        const at = e.scrollTop;
        requestAnimationFrame(() => requestAnimationFrame(() => r(e.scrollTop === at)));
      }))).toBe(true);
      await field.click();
      await page.evaluate(new Function(`return (${SETTLE})()`) as () => Promise<void>);
      const measure = () => field.evaluate(new Function(`return (${MEASURE})(${JSON.stringify(c.figure)}, arguments[0])`) as (e: Element) => Measure);
      const seen: Measure[] = [await measure()];
      for (const key of c.keys) {
        await page.keyboard.type(key);
        await frame(page);
        seen.push(await measure());
      }
      const typed = seen[seen.length - 1];
      figures.push([`${c.name} ${width}: typed`, typed]);
      await page.screenshot({ path: shotPath(`figura-${c.shot}-${width}`) });
      expectSteady(`${c.name} at ${width}`, seen);
      expect(outside(typed), `${c.name} at ${width}`).toBe(0);
      // The rest of the form, answered further down.
      for (const step of c.after ?? []) {
        await runSteps(page, [step]);
        await frame(page);
        expect(outside(await measure()), `${c.name} at ${width}, after ${step[1]}`).toBe(0);
      }
      // And down to the sheet's end.
      await wheelUntil(() => body.evaluate((e) => e.scrollTop + e.clientHeight >= e.scrollHeight - 1));
      const end = await measure();
      figures.push([`${c.name} ${width}: end`, end]);
      expect(outside(end), `${c.name} at ${width}, the sheet at its end`).toBe(0);
      await page.screenshot({ path: shotPath(`figura-${c.shot}-fin-${width}`) });
      // What the column holds below its fold is reached with the wheel over it: the end of
      // its last piece (the save control, say) comes into the sheet's visible area.
      const column = page.locator(c.column);
      const box = (await column.boundingBox())!;
      await page.mouse.move(box.x + box.width / 2, box.y + Math.min(box.height, sheet.height) / 2);
      await wheelUntil(() => column.evaluate((e) => e.scrollTop + e.clientHeight >= e.scrollHeight - 1));
      const last = await column.evaluate((e) => e.lastElementChild!.getBoundingClientRect().bottom);
      expect(last, `${c.name} at ${width}: the column's end`).toBeGreaterThan(sheet.y);
      expect(last, `${c.name} at ${width}: the column's end`).toBeLessThanOrEqual(sheet.y + sheet.height + 0.5);
      await page.context().close();
    });

    // The Tab after the amount goes on through the form into the result column's own
    // fields (the note, the save button, the findings): while the focus is there, the
    // figure being saved stays in view.
    it.each(viewCasesAt(width))("keeps $name's headline in view while the keys go through its result column", async (c: ViewCase) => {
      const page = await openCase(c);
      const field = labelled(page, c.field);
      await field.click();
      await page.keyboard.type(c.keys);
      await expect.poll(() => field.inputValue()).toBe(c.shows);
      const ownFields = await page.locator(c.column).evaluate((e) => e.querySelector("input, textarea, select, button:not([disabled]), summary, a[href]") !== null);
      let visited = 0;
      for (let i = 0; i < 40; i++) {
        await page.keyboard.press("Tab");
        await frame(page);
        const at = await page.evaluate(new Function(`
          const column = document.querySelector(${JSON.stringify(c.column)});
          const focused = document.activeElement;
          if (!column || !focused || !column.contains(focused)) return null;
          return { what: focused.getAttribute("aria-label") || focused.textContent.trim().slice(0, 40) || focused.tagName,
            m: (${MEASURE})(${JSON.stringify(c.figure)}, focused) };`) as () => { what: string; m: Measure } | null);
        if (at === null) {
          if (visited > 0) break;
          continue;
        }
        visited++;
        expect(outside(at.m), `${c.name} at ${width}, the focus on ${at.what}`).toBe(0);
      }
      expect(visited > 0, `${c.name} at ${width}: the Tab reached the result column`).toBe(ownFields);
      await page.screenshot({ path: shotPath(`figura-${c.shot}-columna-${width}`) });
      await page.context().close();
    });
  });
});
