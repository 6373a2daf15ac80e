// Where the focus stands after what a keyboard user does beside the tables, in
// Chromium at both window sizes, with keys only once a screen is open: "Marcar
// como hecho" and "Reabrir" leave it on the button that takes the pressed one's
// place; a new record's editor gives it back to the button that opened it when
// closed, and to the new record's row, in view, when saved; Escape closes a
// detail or an editor from the row or from inside the panel, as its close button
// does, and is left to the page on a row with nothing open. The accessibility
// tree names a focused row by the cells that name it and marks the open one
// selected; the withholding tab list is one Tab stop that the arrows, Home and
// End walk.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { openEntry, railEntry, shot } from "./support/browser";
import type { TestHost } from "./support/host";
import { fillInvoices } from "./support/invoices";
import { STEP_MS } from "./support/waits";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";
import { fillPhoneStore, MEASURE_FOCUSED_ROW, type FocusedRow } from "./support/tables";

const SIZES = [[1280, 800], [960, 640]] as const;
const FOCUS_OUTLINE = "2px solid rgb(240, 180, 41)";

let host: TestHost;
let browser: Browser;

beforeAll(async () => {
  [host, browser] = await startHostAndBrowser();
  // Enough invoices that a new one sorted by date lands below the first screenful.
  await fillInvoices(host, 40);
  await fillPhoneStore(host);
});
afterAll(() => stopHostAndBrowser(host, browser));

const open = (width: number, height: number, entry: string): Promise<Page> => openEntry(browser, host.url, width, height, entry);

// What has the focus: a row (its text, ring and choice), else a control by its name, and
// whether it lies wholly in the window and, inside the sheet, in the sheet's view.
const focused = (page: Page) => page.evaluate(() => {
  const e = document.activeElement as HTMLElement | null;
  const r = e?.getBoundingClientRect();
  const sheet = document.querySelector(".hoja-cuerpo")?.getBoundingClientRect();
  const inView = r !== undefined && r.width > 0 && r.top >= 0 && r.left >= 0 && r.bottom <= innerHeight && r.right <= innerWidth
    && (sheet === undefined || !e!.closest(".hoja-cuerpo") || (r.top >= sheet.top - 0.5 && r.bottom <= sheet.bottom + 0.5));
  const row = e?.parentElement;
  if (e && row?.dataset.fila !== undefined) {
    const s = getComputedStyle(row);
    return { row: row.textContent ?? "", outline: `${s.outlineWidth} ${s.outlineStyle} ${s.outlineColor}`,
      visible: e.matches(":focus-visible"), selected: row.classList.contains("sel"), inView };
  }
  const label = (e as HTMLInputElement | null)?.labels?.[0];
  const name = e?.getAttribute("aria-label") ?? (e?.tagName === "BUTTON" ? e.textContent?.trim() : (label?.querySelector("span") ?? label)?.textContent?.trim());
  return { other: name ?? e?.tagName ?? "", tag: e?.tagName ?? "", visible: e?.matches(":focus-visible") ?? false, inView };
});
type Focus = Awaited<ReturnType<typeof focused>>;
const on = (name: string) => (f: Focus) => "other" in f && f.other === name;
const onRow = (text: string) => (f: Focus) => "row" in f && f.row.includes(text);

// Presses a key until the focus reaches what `reached` says, at most `most` times; answers the presses.
async function pressUntil(page: Page, key: string, reached: (f: Focus) => boolean, most: number): Promise<number> {
  for (let n = 1; n <= most; n++) {
    await page.keyboard.press(key);
    if (reached(await focused(page))) return n;
  }
  throw new Error(`${most} pulsaciones de ${key} sin llegar: ${JSON.stringify(await focused(page))}`);
}

// From the section's search field, Tab into its table, Home, and Down to the row that holds `text`.
async function toRow(page: Page, search: string, text: string): Promise<void> {
  await page.locator("tbody tr[data-fila]").first().waitFor();
  await page.getByPlaceholder(search, { exact: true }).focus();
  await pressUntil(page, "Tab", (f) => "row" in f, 60);
  await page.keyboard.press("Home");
  if (!onRow(text)(await focused(page))) await pressUntil(page, "ArrowDown", onRow(text), 60);
}

const focusedRow = (page: Page): Promise<FocusedRow | null> => page.evaluate(`(${MEASURE_FOCUSED_ROW})()`);
const panel = (page: Page) => page.locator(".navegador .panel-lateral, .hist-detalle");
// An editor takes the focus into its first field once drawn; keys wait for it there.
const focusIn = (page: Page, label: string) => expect.poll(() => page.evaluate((l) => document.activeElement?.closest("aside")?.getAttribute("aria-label"), label)).toBe(label);

describe.each(SIZES)("at %d by %d", (width, height) => {
  it("in the agenda, 'Marcar como hecho' and then 'Reabrir' leave the focus on the button that takes the pressed one's place", async () => {
    const page = await open(width, height, "Agenda y vencimientos");
    await toRow(page, "Buscar en agenda y vencimientos", "Reunión con el contador");
    await page.keyboard.press("Enter");
    await pressUntil(page, "Tab", on("Marcar como hecho"), 20);
    const row = page.locator(".navegador tbody tr", { hasText: "Reunión con el contador" });
    for (const [pressed, state, next] of [["Marcar como hecho", "Completado", "Reabrir"], ["Reabrir", "Pendiente", "Marcar como hecho"]]) {
      await page.keyboard.press("Enter");
      await row.getByText(state, { exact: true }).waitFor();
      // The saved version is back in the table; the focus never went to the page.
      await expect.poll(() => focused(page), { timeout: STEP_MS }).toMatchObject({ other: next, visible: true, inView: true });
      expect(await panel(page).getByRole("button", { name: pressed, exact: true }).count()).toBe(0);
      await shot(page, `teclado-agenda-${state.toLowerCase()}-${width}`);
    }
    await page.context().close();
  });

  it.each([
    ["Facturas", "Buscar en facturas", "Nueva factura", "Factura", "Guardar factura"],
    ["Agenda y vencimientos", "Buscar en agenda y vencimientos", "Nuevo evento", "Evento", "Guardar evento"],
  ] as const)("in %s, the new record's editor closed gives the focus back to the button that opened it, and saved puts it on the new row, in view",
    async (entry, search, opener, label, saveLabel) => {
      const page = await open(width, height, entry);
      await page.locator("tbody tr[data-fila]").first().waitFor();
      await page.getByPlaceholder(search, { exact: true }).focus();
      if (entry === "Facturas") {
        // Sorted by date, oldest first: today's invoice lands below the rows in view.
        await pressUntil(page, "Tab", on("Fecha"), 20);
        await page.keyboard.press("Enter");
        await page.getByPlaceholder(search, { exact: true }).focus();
      }
      await pressUntil(page, "Tab", on(opener), 20);
      const editor = page.getByRole("complementary", { name: label });
      await page.keyboard.press("Enter");
      await focusIn(page, label);
      await pressUntil(page, "Shift+Tab", on("Cerrar"), 20);
      await page.keyboard.press("Enter");
      await editor.waitFor({ state: "detached" });
      expect(await focused(page)).toEqual({ other: opener, tag: "BUTTON", visible: true, inView: true });
      await shot(page, `teclado-${entry.split(" ")[0].toLowerCase()}-nuevo-cerrado-${width}`);
      // Escape in one of its fields does the same.
      await page.keyboard.press("Enter");
      await focusIn(page, label);
      await page.keyboard.press("Escape");
      await editor.waitFor({ state: "detached" });
      expect(await focused(page)).toEqual({ other: opener, tag: "BUTTON", visible: true, inView: true });

      const name = `${entry === "Facturas" ? "Papelería Kapital" : "Cita con el banco"} ${width}`;
      await page.keyboard.press("Enter");
      await focusIn(page, label);
      await page.keyboard.type(name);
      if (entry === "Facturas") {
        await pressUntil(page, "Tab", on("Subtotal"), 5);
        await page.keyboard.type("1250000");
        await page.keyboard.press("Enter");
      } else {
        await pressUntil(page, "Tab", on(saveLabel), 20);
        await page.keyboard.press("Enter");
      }
      await editor.waitFor({ state: "detached" });
      // The reloaded rows bring the new record after the editor has closed.
      await expect.poll(() => focused(page), { timeout: STEP_MS })
        .toMatchObject({ row: expect.stringContaining(name), outline: FOCUS_OUTLINE, visible: true, selected: false, inView: true });
      const at = (await focusedRow(page))!;
      expect(at).toMatchObject({ inView: true, scrollLeft: 0 });
      // Today's invoice sorts below the first screenful: the sheet scrolled to it.
      if (entry === "Facturas") expect(at.index).toBeGreaterThan(at.page + 1);
      await shot(page, `teclado-${entry.split(" ")[0].toLowerCase()}-nuevo-guardado-${width}`);
      await page.context().close();
    });

  it.each([
    ["Facturas", "Buscar en facturas", "Papelería Ana", "Cerrar detalle", "Editar"],
    ["Historial tributario", "Buscar proveedor, NIT, concepto o nota", "Hotel Ñandú", "Cerrar", "Quitar del historial"],
    ["Perfiles", "Buscar en perfiles", "Contabilidad Andina", "Cerrar detalle", "Editar"],
  ] as const)("in %s, Escape closes the detail on the row and inside the detail, and an editor opened with «Editar», "
    + "with the focus on the row", async (entry, search, text, close, action) => {
    const page = await open(width, height, entry);
    await toRow(page, search, text);
    const back = { row: expect.stringContaining(text), outline: FOCUS_OUTLINE, visible: true, selected: false, inView: true };
    // Whether the page saw the last Escape taken: the row takes it only while a panel is open beside the table.
    await page.evaluate(() => addEventListener("keydown", (e) => {
      if (e.key === "Escape") document.body.dataset.escapeTaken = String(e.defaultPrevented);
    }));
    const escapeTaken = () => page.evaluate(() => document.body.dataset.escapeTaken);
    // On the row whose detail is open.
    await page.keyboard.press("Enter");
    await panel(page).waitFor();
    expect(await focused(page)).toMatchObject({ row: expect.stringContaining(text), selected: true });
    await page.keyboard.press("Escape");
    await panel(page).waitFor({ state: "detached" });
    expect(await focused(page)).toEqual(back);
    expect(await escapeTaken()).toBe("true");
    // On the row again, with nothing open: the key is left to the page.
    await page.keyboard.press("Escape");
    expect(await escapeTaken()).toBe("false");
    expect(await focused(page)).toEqual(back);
    // On the detail's close button and on its action.
    for (const inside of [close, action]) {
      await page.keyboard.press("Enter");
      await panel(page).waitFor();
      await pressUntil(page, "Tab", on(inside), 40);
      await page.keyboard.press("Escape");
      await panel(page).waitFor({ state: "detached" });
      await expect.poll(() => focused(page)).toEqual(back);
    }
    if (action === "Editar") {
      await page.keyboard.press("Enter");
      await pressUntil(page, "Tab", on("Editar"), 40);
      await page.keyboard.press("Enter");
      const editor = page.getByRole("complementary", { name: entry === "Facturas" ? "Factura" : "Perfil" });
      await focusIn(page, entry === "Facturas" ? "Factura" : "Perfil");
      // From a field of the editor, with something typed in it: nothing is saved.
      await page.keyboard.type(" sin guardar");
      await page.keyboard.press("Escape");
      await editor.waitFor({ state: "detached" });
      await expect.poll(() => focused(page)).toEqual(back);
      expect(await page.locator("tbody").innerText()).not.toContain("sin guardar");
      await shot(page, `teclado-escape-${entry.split(" ")[0].toLowerCase()}-${width}`);
    }
    await page.context().close();
  });

  it("on the ReteFuente tab, Right, End and Home move the focus to the next, the last and the first tab, one of them a Tab stop", async () => {
    const page = await open(width, height, "Retenciones");
    const tabs = page.getByRole("tablist", { name: "Retenciones" }).getByRole("tab");
    await tabs.first().waitFor();
    await railEntry(page, "Retenciones").focus();
    const tab = () => page.evaluate(() => {
      const e = document.activeElement as HTMLElement;
      return { name: e.getAttribute("role") === "tab" ? e.textContent : null, visible: e.matches(":focus-visible"),
        stops: [...document.querySelectorAll<HTMLElement>("[role='tab']")].filter((t) => t.tabIndex === 0).map((t) => t.textContent) };
    });
    // One Tab stop: Tab reaches the selected tab, and the next Tab leaves the list.
    for (let n = 0; n < 20 && (await tab()).name === null; n++) await page.keyboard.press("Tab");
    expect(await tab()).toEqual({ name: "ReteFuente", visible: true, stops: ["ReteFuente"] });
    const walk: string[] = [];
    for (const key of ["ArrowRight", "End", "Home", "ArrowLeft", "ArrowRight"]) {
      await page.keyboard.press(key);
      const t = await tab();
      expect(t.stops).toEqual(["ReteFuente"]);
      expect(t.visible).toBe(true);
      walk.push(t.name ?? "");
    }
    expect(walk).toEqual(["ReteIVA", "Historial (3)", "ReteFuente", "Historial (3)", "ReteFuente"]);
    await page.keyboard.press("ArrowRight");
    await shot(page, `teclado-pestanas-${width}`);
    // Enter opens the focused tab, which becomes the one Tab stop; the selected mark follows.
    await page.keyboard.press("Enter");
    await expect.poll(() => page.getByRole("tab", { selected: true }).textContent()).toBe("ReteIVA");
    expect(await tab()).toMatchObject({ name: "ReteIVA", stops: ["ReteIVA"] });
    await page.keyboard.press("Tab");
    expect((await tab()).name).toBeNull();
    await page.keyboard.press("Shift+Tab");
    expect((await tab()).name).toBe("ReteIVA");
    await page.keyboard.press("Home");
    await page.keyboard.press(" ");
    await expect.poll(() => page.getByRole("tab", { selected: true }).textContent()).toBe("ReteFuente");
    await page.context().close();
  });
});

// Chromium's accessibility tree, as a screen reader reads it.
interface AXNode {
  nodeId: string;
  parentId?: string;
  ignored: boolean;
  role?: { value: string };
  name?: { value: string };
  properties?: { name: string; value: { value: unknown } }[];
}

async function axTree(page: Page): Promise<AXNode[]> {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Accessibility.enable");
  const { nodes } = await cdp.send("Accessibility.getFullAXTree") as { nodes: AXNode[] };
  await cdp.detach();
  return nodes;
}

const prop = (n: AXNode, name: string) => n.properties?.find((p) => p.name === name)?.value.value;

describe("what a screen reader hears of a table", () => {
  it.each([
    ["Facturas", "Buscar en facturas", "FV-88", ["2026-02-27", "FV-88", "Papelería Ana"], "Facturas"],
    ["Agenda y vencimientos", "Buscar en agenda y vencimientos", "Reunión con el contador", ["2026-03-12", "Reunión con el contador"],
      "Agenda y vencimientos"],
    ["Historial tributario", "Buscar proveedor, NIT, concepto o nota", "Hotel Ñandú", ["2026-02-20", "ReteFuente", "Hotel Ñandú"],
      "Historial tributario"],
  ] as const)("in %s, a focused row is named by the cells that name it, the open one is selected, and the table by its section",
    async (entry, search, text, names, table) => {
      const page = await open(1280, 800, entry);
      await toRow(page, search, text);
      await page.keyboard.press("Enter");
      await panel(page).waitFor();
      const nodes = await axTree(page);
      const byId = new Map(nodes.map((n) => [n.nodeId, n]));
      const up = (n: AXNode | undefined, role: string): AXNode | undefined => {
        for (let p = n; p !== undefined; p = p.parentId === undefined ? undefined : byId.get(p.parentId)) if (p.role?.value === role) return p;
        return undefined;
      };
      // The document holds the focus too: the focused cell is the deepest node that does.
      const cell = nodes.filter((n) => prop(n, "focused") === true && n.role?.value !== "RootWebArea").at(-1)!;
      const row = up(cell, "row")!;
      const grid = up(row, "grid");
      for (const part of names) {
        expect(cell.name?.value, "the focused cell's name").toContain(part);
        expect(row.name?.value, "the row's name").toContain(part);
      }
      expect(cell.role?.value).toBe("gridcell");
      expect(prop(row, "selected")).toBe(true);
      expect(nodes.filter((n) => n.role?.value === "row" && prop(n, "selected") === true)).toHaveLength(1);
      expect(grid?.name?.value).toBe(table);
      console.info(`${entry}: the focused row reads «${cell.name?.value}», its table «${grid?.name?.value}»`);
      await page.context().close();
    });
});

describe("an open record that leaves the rows", () => {
  it("marked done under a filter of pending ones, gives the focus to the row that takes its place", async () => {
    const page = await open(1280, 800, "Agenda y vencimientos");
    await page.getByRole("combobox", { name: "Estado" }).selectOption("Pendiente");
    await toRow(page, "Buscar en agenda y vencimientos", "ReteICA bimestral Bogotá");
    await page.keyboard.press("Enter");
    await pressUntil(page, "Tab", on("Marcar como hecho"), 20);
    await page.keyboard.press("Enter");
    await page.locator("tbody tr", { hasText: "ReteICA bimestral Bogotá" }).waitFor({ state: "detached" });
    await expect.poll(() => focused(page), { timeout: STEP_MS })
      .toMatchObject({ row: expect.stringContaining("Reunión con el contador"), outline: FOCUS_OUTLINE, visible: true, selected: false });
    // Back as it was, from the keyboard: all states, the row, "Reabrir".
    await page.getByRole("combobox", { name: "Estado" }).selectOption("");
    await toRow(page, "Buscar en agenda y vencimientos", "ReteICA bimestral Bogotá");
    await page.keyboard.press("Enter");
    await pressUntil(page, "Tab", on("Reabrir"), 20);
    await page.keyboard.press("Enter");
    await page.locator("tbody tr", { hasText: "ReteICA bimestral Bogotá" }).getByText("Pendiente", { exact: true }).waitFor();
    await page.context().close();
  });
});
