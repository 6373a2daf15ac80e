// The records tables and the tax history in Chromium, as a user meets them over a
// store filled as the phone fills it: at both window sizes, with a row's detail
// open and closed, the columns that name a row keep their room beside whatever
// stays pinned, and every row stands one line tall; from the keyboard, Tab enters
// a table, Up and Down move between its rows, Enter and Space choose one, and the
// detail's actions follow in the Tab order.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { openPage, pageStarted, railEntry, shot } from "./support/browser";
import type { TestHost } from "./support/host";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";
import { fillPhoneStore, MEASURE_TABLE, TABLES, type TableCase, type TableView } from "./support/tables";

const SIZES = [[1280, 800], [960, 640]] as const;
const ROOM = 40;

let host: TestHost;
let browser: Browser;

beforeAll(async () => {
  [host, browser] = await startHostAndBrowser();
  await fillPhoneStore(host);
});
afterAll(() => stopHostAndBrowser(host, browser));

async function open(width: number, height: number, entry: string): Promise<Page> {
  const page = await openPage(browser, host.url, { now: "2026-03-05T15:00:00-05:00", viewport: { width, height } });
  await pageStarted(page);
  await railEntry(page, entry).click();
  return page;
}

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

// What has the focus: a row (its text, outline and choice), a button (by its text) or another element.
const focused = (page: Page) => page.evaluate(() => {
  const e = document.activeElement as HTMLElement | null;
  const row = e?.parentElement;
  if (e && row?.dataset.fila !== undefined) {
    const s = getComputedStyle(row);
    return { row: row.textContent ?? "", outline: `${s.outlineWidth} ${s.outlineStyle} ${s.outlineColor}`,
      visible: e.matches(":focus-visible"), selected: row.classList.contains("sel") };
  }
  return { other: e?.tagName === "BUTTON" ? e.textContent?.trim() : e?.tagName ?? "" };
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
  action: string; // the first row's detail action that the keyboard presses
  after: (page: Page) => Promise<unknown>; // what the action did
}

const armed = (page: Page, text: string) => page.getByRole("button", { name: text, exact: true }).waitFor();
const KEYS: KeysCase[] = [
  { entry: "Historial tributario", start: "Buscar proveedor, NIT, concepto o nota", panel: ".hist-detalle",
    action: "Quitar del historial", after: (page) => armed(page, "Confirmar: quitar del historial") },
  { entry: "Facturas", start: "Buscar en facturas", panel: ".navegador .panel-lateral", action: "Editar",
    after: (page) => page.getByRole("complementary", { name: "Factura" }).waitFor() },
  { entry: "Agenda y vencimientos", start: "Buscar en agenda y vencimientos", panel: ".navegador .panel-lateral", action: "Reabrir",
    after: (page) => page.locator(".navegador tbody tr", { hasText: "Enviar soportes de nómina" }).getByText("Pendiente", { exact: true }).waitFor() },
  { entry: "Cálculos e historial", start: "Buscar en cálculos e historial", panel: ".navegador .panel-lateral",
    action: "Quitar del redirazora", after: (page) => armed(page, "Confirmar: eliminar") },
  { entry: "Proveedores", start: "Buscar en proveedores", panel: ".navegador .panel-lateral",
    action: "Quitar del redirazora", after: (page) => armed(page, "Confirmar: eliminar") },
  { entry: "Perfiles", start: "Buscar en perfiles", panel: ".navegador .panel-lateral",
    action: "Editar", after: (page) => page.getByRole("complementary", { name: "Perfil" }).waitFor() },
];

describe("a table's rows from the keyboard", () => {
  it.each(KEYS)("in $entry: Tab to a row, Down and Up, Space and Enter choose it, then Tab reaches the detail's action", async (c) => {
    const page = await open(1280, 800, c.entry);
    const rows = page.locator("tbody tr[data-fila]");
    await rows.first().waitFor();
    const [first, second] = [await rows.nth(0).textContent(), await rows.nth(1).textContent()];
    await page.getByPlaceholder(c.start, { exact: true }).click();
    const presses = await pressUntil(page, "Tab", (f) => "row" in f, 60);
    // The focus shows the row where it stands: nothing scrolled sideways to reach it.
    expect(await page.locator(".tabla-caja, .navegador-tabla").first().evaluate((e) => e.scrollLeft)).toBe(0);
    expect(await focused(page)).toEqual({ row: first, outline: FOCUS_OUTLINE, visible: true, selected: false });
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
    await shot(page, `teclado-${c.entry.split(" ")[0].toLowerCase()}-1280`);
    await page.keyboard.press(" ");
    await page.locator(c.panel).waitFor({ state: "detached" });
    expect(await sheet.evaluate((e) => e.scrollTop)).toBe(top);
    await page.keyboard.press("Enter");
    await page.locator(c.panel).waitFor();
    expect(await focused(page)).toMatchObject({ row: first, selected: true });

    // The detail follows the table in the Tab order, and its action answers Enter.
    const toAction = await pressUntil(page, "Tab", (f) => "other" in f && f.other === c.action, 40);
    await page.keyboard.press("Enter");
    await c.after(page);
    console.info(`${c.entry}: ${presses} Tab(s) from the search to a row, ${toAction} from the row to «${c.action}»`);
    await page.context().close();
  });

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
