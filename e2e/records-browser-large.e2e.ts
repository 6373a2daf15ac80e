// The records browser over a year of invoices (5,000 stored): the table draws
// only the rows in view and a margin, yet sorting, filters, the count, copying
// and the workbook take every row, scrolling reaches the last one, and so do
// Up and Down, End and Home, PageUp and PageDown from the keyboard.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { unzipSync, strFromU8 } from "fflate";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { openPage, railEntry } from "./support/browser";
import type { TestHost } from "./support/host";
import { fillInvoices } from "./support/invoices";
import { MEASURE_FOCUSED_ROW, type FocusedRow } from "./support/tables";
import { STEP_MS } from "./support/waits";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";

const N = 5000;
let host: TestHost;
let browser: Browser;
let page: Page;

beforeAll(async () => {
  [host, browser] = await startHostAndBrowser();
  await fillInvoices(host, N);
  page = await openPage(browser, host.url, { now: "2026-03-05T15:00:00-05:00" });
  await page.evaluate(() => {
    const w = window as unknown as { copiado: string };
    Object.defineProperty(navigator, "clipboard", { value: { writeText: async (t: string) => void (w.copiado = t) } });
  });
  await railEntry(page, /^Facturas/).click();
  await page.locator(".navegador tbody tr[aria-rowindex]").first().waitFor();
});
afterAll(() => stopHostAndBrowser(host, browser));

const drawn = () => page.locator(".navegador tbody tr[aria-rowindex]");
const cuenta = () => page.locator(".filtros-cuenta").innerText();
const copied = async () => {
  await page.getByRole("button", { name: "Copiar" }).click();
  return page.evaluate(() => (window as unknown as { copiado: string }).copiado);
};
const sortBy = (title: string) => page.locator("th").getByRole("button", { name: title, exact: true }).click();
const issuer = () => page.locator("label.filtro").filter({ has: page.getByText("Emisor", { exact: true }) }).locator("select");
const toBottom = () => page.locator(".hoja-cuerpo").evaluate((el) => void (el.scrollTop = el.scrollHeight));
const toTop = () => page.locator(".hoja-cuerpo").evaluate((el) => void (el.scrollTop = 0));

// The focused row's place among all rows (aria-rowindex: 2 is the first), and whether it lies wholly in the sheet's view.
const focusedRow = async () => {
  const row = await page.evaluate<FocusedRow | null>(`(${MEASURE_FOCUSED_ROW})()`);
  return row === null ? null : { index: row.index, inView: row.inView };
};

describe("records browser with 5,000 invoices", () => {
  it("counts every row as a table of 5,000 while drawing only those near the view", async () => {
    await expect.poll(cuenta).toBe("5.000 de 5.000");
    expect(await page.locator(".navegador table").getAttribute("aria-rowcount")).toBe(String(N + 1));
    expect(await drawn().count()).toBeLessThan(300);
    await expect.poll(() => page.locator(".totales").innerText())
      .toMatch(/5\.000 factura\(s\)\s+Subtotal 1\.250\.250\.000\s+IVA 237\.547\.500\s+Total 1\.487\.797\.500/);
  });

  it("sorts every row and scrolls down to the last", async () => {
    await sortBy("Total");
    await sortBy("Total");
    await expect.poll(() => drawn().first().innerText()).toContain("FE-5000");
    await toBottom();
    const last = page.locator(`.navegador tbody tr[aria-rowindex="${N + 1}"]`);
    await expect.poll(() => last.innerText()).toContain("FE-1\t");
    expect(await drawn().count()).toBeLessThan(300);
    await toTop();
    await expect.poll(() => drawn().first().getAttribute("aria-rowindex")).toBe("2");
    await sortBy("Total"); // back to the model's order
  });

  it("filters, searches, copies and downloads every matching row", async () => {
    await issuer().selectOption("Emisor 3");
    await expect.poll(cuenta).toBe("714 de 5.000");
    const lines = (await copied()).split("\n");
    expect(lines).toHaveLength(715);
    expect(lines.slice(1).every((l) => l.includes("\tEmisor 3\t"))).toBe(true);

    await issuer().selectOption("");
    await expect.poll(cuenta).toBe("5.000 de 5.000");
    expect((await copied()).split("\n")).toHaveLength(N + 1);

    await page.getByPlaceholder("Buscar en facturas").fill("fe-4999");
    await expect.poll(cuenta).toBe("1 de 5.000");
    await page.getByPlaceholder("Buscar en facturas").fill("");
    await expect.poll(cuenta).toBe("5.000 de 5.000");

    await page.getByRole("button", { name: "Descargar Excel" }).click();
    const file = join(host.user.downloads, "ZUNDA_Facturas_2026-03-05.xlsx");
    await expect.poll(() => { try { return readFileSync(file).length; } catch { return 0; } }, { timeout: STEP_MS }).toBeGreaterThan(0);
    const parts = unzipSync(new Uint8Array(readFileSync(file)));
    const numbers = new Set<string>();
    for (const [name, bytes] of Object.entries(parts))
      if (name.endsWith(".xml")) for (const m of strFromU8(bytes).matchAll(/FE-\d+(?=<)/g)) numbers.add(m[0]);
    expect(numbers.size).toBe(N);
  });

  it("walks the rows with Down past those first drawn, keeping the focused one in view, and back up with Up", async () => {
    await toTop();
    await page.getByPlaceholder("Buscar en facturas").click();
    for (let n = 0; n < 60 && (await focusedRow()) === null; n++) await page.keyboard.press("Tab");
    expect(await focusedRow()).toEqual({ index: 2, inView: true });
    const first = await drawn().count();
    for (let n = 0; n < first + 40; n++) await page.keyboard.press("ArrowDown");
    expect(await focusedRow()).toEqual({ index: first + 42, inView: true });
    for (let n = 0; n < first + 40; n++) await page.keyboard.press("ArrowUp");
    expect(await focusedRow()).toEqual({ index: 2, inView: true });
  });

  it("takes the focus to the last row with End and back with Home, and a page at a time, the row drawn and in view, at 960 by 640", async () => {
    await page.setViewportSize({ width: 960, height: 640 });
    try {
      await toTop();
      await page.getByPlaceholder("Buscar en facturas").click();
      for (let n = 0; n < 60 && (await focusedRow()) === null; n++) await page.keyboard.press("Tab");
      expect(await focusedRow()).toEqual({ index: 2, inView: true });
      // A move waits for its row to be drawn, so each key is followed by the focus landing.
      const after = async (key: string, index: number) => {
        await page.keyboard.press(key);
        await expect.poll(focusedRow, { timeout: STEP_MS }).toEqual({ index, inView: true });
      };
      await after("End", N + 1);
      expect(await drawn().count()).toBeLessThan(300);
      // The keys go on from there: the focus never fell out of the table.
      await after("ArrowUp", N);
      await after("ArrowDown", N + 1);
      await after("Home", 2);
      const { page: step } = (await page.evaluate<FocusedRow | null>(`(${MEASURE_FOCUSED_ROW})()`))!;
      await after("PageDown", 2 + step);
      await after("PageDown", 2 + 2 * step);
      await after("PageUp", 2 + step);
      await after("End", N + 1);
      await after("PageUp", N + 1 - step);
    } finally {
      await page.setViewportSize({ width: 1280, height: 800 });
    }
  });
});
