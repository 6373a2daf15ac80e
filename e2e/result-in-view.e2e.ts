// The calculators' figure stays in view while their form is filled: the user scrolls
// the sheet down to the amount, types it key by key and goes on with the form, and
// the result's headline stays inside the sheet's visible area without the sheet
// moving under the keys, at the two window sizes, in Chromium and in WebKitGTK.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { openPage, pageStarted, railEntry } from "./support/browser";
import type { TestHost } from "./support/host";
import { repoRoot } from "./support/paths";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";
import { startDisplay, startProgram, untilInPage, type VirtualDisplay } from "./support/window";
import { VIEW_CASES, type ViewCase } from "./support/result_cases";

const SIZES = [[1280, 800], [960, 640]] as const;

// A control by the start of its label: a hint may follow the label's text.
const labelled = (page: Page, label: string) =>
  page.getByLabel(new RegExp(`^${label.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}`));

// What each case measured, printed at the end of the file for the record.
const figures: [string, Measure][] = [];
afterAll(() => {
  for (const [name, m] of figures) {
    console.log(`${name}: headline ${m.headline ? `${Math.round(m.headline.top - m.sheet.top)}..${Math.round(m.headline.bottom - m.sheet.top)}` : "none"} px in a sheet of ${Math.round(m.sheet.bottom - m.sheet.top)}, scrolled ${Math.round(m.scrollTop)}`);
  }
});

// The page's side of a measure, as plain script for both engines: where the headline,
// the field and the sheet's visible area stand, in px of the window.
const MEASURE = `(figure, field) => {
  const body = document.querySelector(".hoja-cuerpo");
  const box = (e) => { const r = e.getBoundingClientRect(); return { top: r.top, bottom: r.bottom }; };
  const shown = document.querySelector(figure);
  return { sheet: box(body), headline: shown ? box(shown) : null, field: box(field), scrollTop: body.scrollTop,
    window: [innerWidth, innerHeight] };
}`;

interface Measure {
  sheet: { top: number; bottom: number };
  headline: { top: number; bottom: number } | null;
  field: { top: number; bottom: number };
  scrollTop: number;
  window: [number, number];
}

// How far the headline stands outside the sheet's visible area (0 when whole inside it).
function outside(m: Measure): number {
  if (m.headline === null) return Infinity;
  return Math.max(0, m.sheet.top - m.headline.top, m.headline.bottom - m.sheet.bottom);
}

function expectSteady(name: string, seen: Measure[]): void {
  const first = seen[0];
  for (const m of seen) {
    expect(m.scrollTop, `${name}: the sheet moved under a key`).toBeCloseTo(first.scrollTop, 0);
    expect(m.field.top, `${name}: the field moved under a key`).toBeCloseTo(first.field.top, 0);
  }
}

function shotPath(name: string): string {
  const dir = join(repoRoot, "build", "e2e-shots");
  mkdirSync(dir, { recursive: true });
  return join(dir, `${name}.png`);
}

describe("in Chromium", () => {
  let host: TestHost;
  let browser: Browser;
  beforeAll(async () => {
    [host, browser] = await startHostAndBrowser({ scrollbars: true });
  });
  afterAll(() => stopHostAndBrowser(host, browser));

  const frame = (page: Page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

  describe.each(SIZES)("at %d by %d", (width, height) => {
    it.each(VIEW_CASES)("keeps $name's headline in view while its form is filled", async (c: ViewCase) => {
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
      for (const [kind, label, value] of c.setup) {
        const control = labelled(page, label);
        if (kind === "select") await control.selectOption(value);
        else await control.fill(value);
      }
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
      await field.click();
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
      for (const [label, value] of c.after ?? []) {
        await labelled(page, label).selectOption(value);
        await frame(page);
        expect(outside(await measure()), `${c.name} at ${width}, after ${label}`).toBe(0);
      }
      // And down to the sheet's end.
      await wheelUntil(() => body.evaluate((e) => e.scrollTop + e.clientHeight >= e.scrollHeight - 1));
      const end = await measure();
      figures.push([`${c.name} ${width}: end`, end]);
      expect(outside(end), `${c.name} at ${width}, the sheet at its end`).toBe(0);
      await page.screenshot({ path: shotPath(`figura-${c.shot}-fin-${width}`) });
      await page.context().close();
    });
  });
});

describe("in the program's window", () => {
  let display: VirtualDisplay;
  beforeAll(async () => {
    display = await startDisplay();
  });
  afterAll(() => display?.stop());

  // The page's side, kept on window between the steps: a control by the start of its label,
  // each case's screen opened and its form filled, the sheet scrolled down a wheel's step
  // at a time until the field shows whole, and the measure after every key the display's
  // keyboard types into it.
  const KIT = `
    ${untilInPage}
    const frame = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    const control = (label) => [...document.querySelectorAll(".campo-et")].find((l) => l.textContent.startsWith(label))
      ?.closest("label").querySelector("input, select");
    const measure = ${MEASURE};
    window.kit = {
      open: async (c) => {
        const entry = (title) => [...document.querySelectorAll(".riel .entrada")].find((e) => e.querySelector(".entrada-texto").textContent.trim() === title);
        entry("Inicio").click();
        await until(() => document.querySelector(".hoja-cabeza h1")?.textContent === "Inicio", "el inicio");
        entry(c.entry).click();
        await until(() => document.querySelector(".hoja-cabeza h1")?.textContent === c.entry, c.entry);
        // The view settles on the tab it was opened with after its first paint: clicked again until the tab is the one shown.
        if (c.tab) await until(async () => {
          const tab = [...document.querySelectorAll("[role=tab]")].find((t) => t.textContent === c.tab);
          if (tab?.getAttribute("aria-selected") !== "true") tab?.click();
          await frame();
          return document.querySelector(".ret-cabeza h2")?.textContent === c.tab;
        }, c.tab);
        for (const [kind, label, value] of c.setup) {
          const input = await until(() => control(label), label);
          if (kind === "select") {
            input.value = value;
            input.dispatchEvent(new Event("change", { bubbles: true }));
          } else {
            input.focus();
            input.value = "";
            input.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "deleteContentBackward" }));
            for (const key of value) {
              input.value += key;
              input.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertText", data: key }));
              await new Promise((r) => requestAnimationFrame(r));
            }
            input.blur();
          }
          await frame();
        }
        const body = document.querySelector(".hoja-cuerpo");
        body.scrollTop = 0;
        await frame();
        const field = await until(() => control(c.field), c.field);
        const sheet = body.getBoundingClientRect();
        for (let i = 0; i < 60 && field.getBoundingClientRect().bottom > sheet.bottom - 8; i++) {
          body.scrollTop += 60;
          await frame();
        }
        field.focus();
        await frame();
        window.seen = [measure(c.figure, field)];
        window.typing = (e) => requestAnimationFrame(() => requestAnimationFrame(() => window.seen.push(measure(c.figure, field))));
        field.addEventListener("input", window.typing);
        return true;
      },
      // Once the field shows what was typed, the measures taken, the rest answered and the sheet at its end.
      typed: async (c) => {
        const field = control(c.field);
        await until(() => field.value === c.shows, "lo escrito en " + c.field);
        await frame();
        field.removeEventListener("input", window.typing);
        const typed = window.seen;
        const answered = [];
        for (const [label, value] of c.after ?? []) {
          const select = await until(() => control(label), label);
          select.value = value;
          select.dispatchEvent(new Event("change", { bubbles: true }));
          await frame();
          answered.push(measure(c.figure, field));
        }
        const body = document.querySelector(".hoja-cuerpo");
        for (let i = 0; i < 200 && body.scrollTop + body.clientHeight < body.scrollHeight - 1; i++) {
          body.scrollTop += 60;
          await frame();
        }
        return { typed, answered, end: measure(c.figure, field) };
      },
    };
    return true;
  `;

  it("keeps every calculator's headline in view while its form is filled, typed key by key in WebKitGTK", async () => {
    const win = await startProgram(display);
    try {
      await win.step(KIT);
      for (const [width, height] of SIZES) {
        win.resize(width, height);
        for (const c of VIEW_CASES) {
          const name = `${c.name} at ${width}`;
          await win.step(`return await window.kit.open(${JSON.stringify(c)});`);
          win.typeAnew([c.keys]);
          const got = await win.step<{ typed: Measure[]; answered: Measure[]; end: Measure }>(
            `return await window.kit.typed(${JSON.stringify(c)});`);
          win.screenshot(`ventana-figura-${c.shot}-${width}`, true);
          expect(got.end.window, name).toEqual([width, height]);
          // One measure before the first key and one after each.
          expect(got.typed.length, name).toBe(c.keys.length + 1);
          expectSteady(name, got.typed);
          const typed = got.typed[got.typed.length - 1];
          figures.push([`${c.name} ${width} (WebKitGTK): typed`, typed], [`${c.name} ${width} (WebKitGTK): end`, got.end]);
          expect(outside(typed), name).toBe(0);
          for (const m of got.answered) expect(outside(m), `${name}, answered`).toBe(0);
          expect(outside(got.end), `${name}, the sheet at its end`).toBe(0);
        }
      }
    } finally {
      await win.quit();
    }
  });
});
