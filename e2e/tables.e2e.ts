// The records tables and the tax history in Chromium, as a user meets them over a
// store filled as the phone fills it: at both window sizes, with a row's detail
// open and closed, the columns that name a row keep their room beside whatever
// stays pinned, and every row stands one line tall; from the keyboard, Tab enters
// a table on a row that shows its name, Up and Down move between its rows, Home,
// End, PageUp and PageDown farther, Enter and Space choose one, the detail's
// actions follow in the Tab order, and closing the detail or removing its record
// leaves the focus on a row of the table.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { openEntry, shot } from "./support/browser";
import { startTestHost, type TestHost } from "./support/host";
import { fillInvoices } from "./support/invoices";
import { STEP_MS } from "./support/waits";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";
import { fillPhoneStore, MEASURE_FOCUSED_ROW, MEASURE_TABLE, TABLES, type FocusedRow, type TableCase, type TableView } from "./support/tables";

const SIZES = [[1280, 800], [960, 640]] as const;
const ROOM = 40;

let host: TestHost;
let browser: Browser;

beforeAll(async () => {
  [host, browser] = await startHostAndBrowser();
  await fillPhoneStore(host);
});
afterAll(() => stopHostAndBrowser(host, browser));

const open = (width: number, height: number, entry: string): Promise<Page> => openEntry(browser, host.url, width, height, entry);

const measure = (page: Page, c: TableCase): Promise<TableView> =>
  page.evaluate(`(${MEASURE_TABLE})(${JSON.stringify(c.box)}, ${JSON.stringify(c.naming)}, ${JSON.stringify(c.amount)})`);

// Waits until the box's width holds for a frame: the side panel's opening motion narrows it.
const settled = (page: Page, box: string) => page.evaluate(async (sel) => {
  const e = document.querySelector(sel)!;
  const frame = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  for (let w = -1; e.getBoundingClientRect().width !== w;) {
    w = e.getBoundingClientRect().width;
    await frame();
  }
}, box);

// Where the box holds both, the amount pins; the figures say how much room is left.
const EXPECT_PINNED: Record<string, readonly boolean[]> = {
  // [1280 closed, 1280 open, 960 closed, 960 open]
  "Historial tributario": [true, false, false, false],
  "Facturas, a detail": [true, true, true, false],
  "Facturas, the editor": [true, true, true, false],
  "Cálculos": [true, true, true, false],
  "Proveedores": [true, true, true, true],
};

const figures: string[] = [];
afterAll(() => console.info(`px of each naming column in view at the table's start:\n${figures.join("\n")}`));

describe.each(SIZES)("at %d by %d", (width, height) => {
  it.each(TABLES)("leaves $name's naming columns their room, detail closed and open, rows one line tall", async (c) => {
    const page = await open(width, height, c.entry);
    const box = page.locator(c.box);
    await box.locator("tbody tr[data-fila]").first().waitFor();
    expect((await box.boundingBox())!.x + (await box.boundingBox())!.width).toBeLessThanOrEqual(width);
    for (const panel of [false, true]) {
      if (panel) {
        if (c.open === "row") await box.locator("tbody tr[data-fila] td").first().click();
        else await page.getByRole("button", { name: c.open, exact: true }).click();
        await page.locator(c.panel).waitFor();
        await settled(page, c.box);
      }
      const view = await measure(page, c);
      const label = `${c.name} at ${width}, detail ${panel ? "open" : "closed"}`;
      figures.push(`${label}: ${Object.entries(view.naming).map(([t, px]) => `${t} ${px}`).join(", ")}; amounts ${view.pinned ? "pinned" : "scroll"}; rows ${[...new Set(view.rows.map(Math.round))].join("/")} px`);
      for (const [title, px] of Object.entries(view.naming)) expect(px, `${label}: ${title}`).toBeGreaterThanOrEqual(ROOM);
      expect(view.pinned, label).toBe(EXPECT_PINNED[c.name][(width === 1280 ? 0 : 2) + (panel ? 1 : 0)]);
      // Pinned, the amount stays in view at either end of the scroll.
      if (view.pinned) expect(view.amountInView, label).toEqual({ start: true, end: true });
      for (const h of view.rows) expect(h, `${label}: a row's height`).toBeLessThanOrEqual(view.oneLine);
      await shot(page, `tabla-${c.name.replace(/\W+/g, "-").toLowerCase()}${panel ? "-detalle" : ""}-${width}`);
    }
    await page.context().close();
  });
});

// What has the focus: a row (its text, outline and choice), a button (by its name) or another element.
const focused = (page: Page) => page.evaluate(() => {
  const e = document.activeElement as HTMLElement | null;
  const row = e?.parentElement;
  if (e && row?.dataset.fila !== undefined) {
    const s = getComputedStyle(row);
    return { row: row.textContent ?? "", outline: `${s.outlineWidth} ${s.outlineStyle} ${s.outlineColor}`,
      visible: e.matches(":focus-visible"), selected: row.classList.contains("sel") };
  }
  return { other: e?.tagName === "BUTTON" ? e.getAttribute("aria-label") ?? e.textContent?.trim() : e?.tagName ?? "" };
});
type Focus = Awaited<ReturnType<typeof focused>>;

// Presses a key until the focus reaches what `reached` says, at most `most` times; answers the presses.
async function pressUntil(page: Page, key: string, reached: (f: Focus) => boolean, most: number): Promise<number> {
  for (let n = 1; n <= most; n++) {
    await page.keyboard.press(key);
    if (reached(await focused(page))) return n;
  }
  throw new Error(`${most} pulsaciones de ${key} sin llegar`);
}

const FOCUS_OUTLINE = "2px solid rgb(240, 180, 41)";

interface KeysCase {
  entry: string;
  start: string; // the field the walk starts from
  panel: string;
  close: string; // the detail's close button
  action: string | readonly string[]; // the first row's detail action that the keyboard presses (any of these)
  after: (page: Page, pressed: string) => Promise<unknown>; // what the action did
}

const armed = (page: Page, text: string) => page.getByRole("button", { name: text, exact: true }).waitFor();
const KEYS: KeysCase[] = [
  { entry: "Historial tributario", start: "Buscar proveedor, NIT, concepto o nota", panel: ".hist-detalle", close: "Cerrar",
    action: "Quitar del historial", after: (page) => armed(page, "Confirmar: quitar del historial") },
  { entry: "Facturas", start: "Buscar en facturas", panel: ".navegador .panel-lateral", close: "Cerrar detalle", action: "Editar",
    after: (page) => page.getByRole("complementary", { name: "Factura" }).waitFor() },
  { entry: "Agenda y vencimientos", start: "Buscar en agenda y vencimientos", panel: ".navegador .panel-lateral", close: "Cerrar detalle",
    // The walk runs at each size over one store: the first time it reopens the event, the next marks it done again.
    action: ["Reabrir", "Marcar como hecho"], after: (page, pressed) => page.locator(".navegador tbody tr", { hasText: "Enviar soportes de nómina" })
      .getByText(pressed === "Reabrir" ? "Pendiente" : "Completado", { exact: true }).waitFor() },
  { entry: "Cálculos e historial", start: "Buscar en cálculos e historial", panel: ".navegador .panel-lateral", close: "Cerrar detalle",
    action: "Quitar del redirazora", after: (page) => armed(page, "Confirmar: eliminar") },
  { entry: "Proveedores", start: "Buscar en proveedores", panel: ".navegador .panel-lateral", close: "Cerrar detalle",
    action: "Quitar del redirazora", after: (page) => armed(page, "Confirmar: eliminar") },
  { entry: "Perfiles", start: "Buscar en perfiles", panel: ".navegador .panel-lateral", close: "Cerrar detalle",
    action: "Editar", after: (page) => page.getByRole("complementary", { name: "Perfil" }).waitFor() },
];

const focusedRow = (page: Page): Promise<FocusedRow | null> => page.evaluate(`(${MEASURE_FOCUSED_ROW})()`);

describe.each(SIZES)("a table's rows from the keyboard at %d by %d", (width, height) => {
  it.each(KEYS)("in $entry: Tab to a row shows its name, Down and Up, Space and Enter choose it, closing the detail "
    + "brings the focus back, then Tab reaches the detail's action", async (c) => {
    const page = await open(width, height, c.entry);
    const rows = page.locator("tbody tr[data-fila]");
    await rows.first().waitFor();
    const [first, second] = [await rows.nth(0).textContent(), await rows.nth(1).textContent()];
    await page.getByPlaceholder(c.start, { exact: true }).click();
    // The walk passes the column titles, which scroll a narrow table sideways as they take the focus.
    const presses = await pressUntil(page, "Tab", (f) => "row" in f, 60);
    // The row shows what names it: the table is back at its start.
    const view = (await focusedRow(page))!;
    expect(view.scrollLeft).toBe(0);
    for (const [title, px] of Object.entries(view.naming)) expect(px, `${c.entry} at ${width}: ${title}`).toBeGreaterThanOrEqual(ROOM);
    expect(await focused(page)).toEqual({ row: first, outline: FOCUS_OUTLINE, visible: true, selected: false });
    await shot(page, `teclado-${c.entry.split(" ")[0].toLowerCase()}-fila-${width}`);
    // One row stands in the Tab order, so the next Tab leaves the table.
    expect(await page.locator("tbody td[tabindex='0']").count()).toBe(1);
    await page.keyboard.press("ArrowDown");
    expect(await focused(page)).toMatchObject({ row: second, outline: FOCUS_OUTLINE, visible: true });
    await page.keyboard.press("ArrowUp");
    expect(await focused(page)).toMatchObject({ row: first });

    // Space chooses and lets go again without scrolling the sheet; Enter chooses.
    const sheet = page.locator(".hoja-cuerpo");
    const top = await sheet.evaluate((e) => e.scrollTop);
    await page.keyboard.press(" ");
    await page.locator(c.panel).waitFor();
    expect(await focused(page)).toMatchObject({ row: first, selected: true, visible: true });
    await shot(page, `teclado-${c.entry.split(" ")[0].toLowerCase()}-${width}`);
    await page.keyboard.press(" ");
    await page.locator(c.panel).waitFor({ state: "detached" });
    expect(await sheet.evaluate((e) => e.scrollTop)).toBe(top);

    // The detail's close button hands the focus back to the row that was open.
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("Enter");
    await page.locator(c.panel).waitFor();
    await pressUntil(page, "Tab", (f) => "other" in f && f.other === c.close, 10);
    await page.keyboard.press("Enter");
    await page.locator(c.panel).waitFor({ state: "detached" });
    expect(await focused(page)).toEqual({ row: second, outline: FOCUS_OUTLINE, visible: true, selected: false });
    await page.keyboard.press("ArrowUp");
    expect(await focused(page)).toMatchObject({ row: first });

    await page.keyboard.press("Enter");
    await page.locator(c.panel).waitFor();
    expect(await focused(page)).toMatchObject({ row: first, selected: true });
    // The detail follows the table in the Tab order, and its action answers Enter.
    const actions: readonly string[] = typeof c.action === "string" ? [c.action] : c.action;
    const toAction = await pressUntil(page, "Tab", (f) => "other" in f && actions.includes(f.other ?? ""), 40);
    const pressed = (await focused(page) as { other: string }).other;
    await page.keyboard.press("Enter");
    await c.after(page, pressed);
    console.info(`${c.entry} at ${width}: ${presses} Tab(s) from the search to a row, ${toAction} from the row to «${pressed}»`);
    await page.context().close();
  });
});

describe("a table's rows from the keyboard", () => {
  it("brings the focus back to the chosen row with Shift+Tab from its detail, at 960 by 640", async () => {
    const page = await open(960, 640, "Facturas");
    const row = page.locator(".navegador tbody tr[data-fila]").nth(1);
    await row.locator("td").first().click();
    await page.getByRole("button", { name: "Cerrar detalle" }).focus();
    await page.keyboard.press("Shift+Tab");
    expect(await focused(page)).toMatchObject({ row: await row.textContent(), selected: true, visible: true, outline: FOCUS_OUTLINE });
    await shot(page, "teclado-facturas-elegida-960");
    await page.context().close();
  });
});

describe("Home, End, PageUp and PageDown on a table of 20 invoices", () => {
  let invoices: TestHost;
  beforeAll(async () => {
    invoices = await startTestHost();
    await fillInvoices(invoices, 20);
  });
  afterAll(() => invoices?.stop());

  it.each(SIZES)("move the focused row to the last, the first, a page down, another and a page back up, each in view, at %d by %d",
    async (width, height) => {
      const page = await openEntry(browser, invoices.url, width, height, "Facturas");
      await page.locator(".navegador tbody tr[data-fila]").first().waitFor();
      await page.getByPlaceholder("Buscar en facturas", { exact: true }).click();
      await pressUntil(page, "Tab", (f) => "row" in f, 60);
      expect(await focusedRow(page)).toMatchObject({ index: 2, inView: true });
      await page.keyboard.press("End");
      expect(await focusedRow(page)).toMatchObject({ index: 21, inView: true });
      await shot(page, `teclado-facturas-fin-${width}`);
      await page.keyboard.press("Home");
      const home = (await focusedRow(page))!;
      expect(home).toMatchObject({ index: 2, inView: true });
      const step = home.page;
      expect(step).toBeGreaterThan(1);
      const walk: number[] = [];
      for (const key of ["PageDown", "PageDown", "PageUp"]) {
        await page.keyboard.press(key);
        const at = (await focusedRow(page))!;
        expect(at.inView, `${key} at ${width}`).toBe(true);
        walk.push(at.index);
      }
      const down = Math.min(21, 2 + step), further = Math.min(21, down + step);
      expect(walk).toEqual([down, further, Math.max(2, further - step)]);
      expect(further).toBeGreaterThan(down);
      expect(await focused(page)).toMatchObject({ outline: FOCUS_OUTLINE, visible: true });
      console.info(`20 invoices at ${width}: a page is ${step} rows; PageDown, PageDown, PageUp reach rows ${walk.map((i) => i - 1).join(", ")}`);
      await page.context().close();
    });
});

// Last in the file: these remove records from the store the walks above read.
describe("a record removed from the keyboard", () => {
  it.each([
    ["Proveedores", "Buscar en proveedores", "Quitar del redirazora", "Confirmar: eliminar", [0], ["the next"]],
    ["Historial tributario", "Buscar proveedor, NIT, concepto o nota", "Quitar del historial", "Confirmar: quitar del historial", [2], ["the one before"]],
    ["Cálculos e historial", "Buscar en cálculos e historial", "Quitar del redirazora", "Confirmar: eliminar", [1, 0], ["the one before", "the search"]],
  ] as const)("in %s, leaves the focus on the row that takes its place, or the search when none is left", async (entry, search, action, confirm, removed, expected) => {
    const page = await open(1280, 800, entry);
    const rows = page.locator("tbody tr[data-fila]");
    await rows.first().waitFor();
    for (const [k, at] of removed.entries()) {
      const texts = await rows.allTextContents();
      await page.getByPlaceholder(search, { exact: true }).click();
      await pressUntil(page, "Tab", (f) => "row" in f, 60);
      for (let n = 0; n < at; n++) await page.keyboard.press("ArrowDown");
      expect(await focused(page)).toMatchObject({ row: texts[at] });
      await page.keyboard.press("Enter");
      await pressUntil(page, "Tab", (f) => "other" in f && f.other === action, 40);
      await page.keyboard.press("Enter");
      expect(await focused(page)).toEqual({ other: confirm });
      await page.keyboard.press("Enter");
      await expect.poll(() => rows.count(), { timeout: STEP_MS }).toBe(texts.length - 1);
      const rest = texts.filter((_t, i) => i !== at);
      const place = expected[k] === "the next" ? rest[at] : expected[k] === "the one before" ? rest[at - 1] : null;
      // The focus moves when the removal is told, which may come just after the reloaded rows.
      if (place === null) {
        await expect.poll(() => page.evaluate(() => (document.activeElement as HTMLInputElement).placeholder), { timeout: STEP_MS }).toBe(search);
      } else {
        await expect.poll(() => focused(page), { timeout: STEP_MS }).toEqual({ row: place, outline: FOCUS_OUTLINE, visible: true, selected: false });
      }
      expect(await rows.allTextContents()).toEqual(rest);
      await shot(page, `teclado-quitado-${entry.split(" ")[0].toLowerCase()}-${k + 1}`);
    }
    await page.context().close();
  });
});
