// Every screen in its filled states, in Chromium, at the two window sizes: every tool
// with a result (the loan and the savings over 360 months), every withholding tab with
// its longest result, the records tables and the tax history with rows, a detail and an
// editor open, and the collection screen. On each the sweep finds every box that scrolls
// inside itself instead of listing them, and fails on one that holds nothing to focus and
// is no Tab stop, and on one whose overflow did not come from the kit's scroll box (an
// inline style, say); it walks the Tab through the screen and fails on a focused control
// not wholly in view inside a box that scrolls around it; it runs axe-core and fails on a
// serious or critical finding; and it presses every button, summary and column head of
// the screen by keys, Return and then Space, and fails when a press leaves the focus on
// the page's body or the focused control less than wholly in view. No box that does not
// overflow is a Tab stop. Each view is walked once, in one page.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { clickRow, openPage, pageStarted, railEntry, shot } from "./support/browser";
import type { TestHost } from "./support/host";
import { FOCUS_VIEW, FOREIGN_SCROLLERS, STRAY_STOPS, UNREACHABLE_BOXES, type FocusView } from "./support/keyboard_sweep";
import { SIZES, VIEW_CASES, filledSteps, type ViewCase } from "./support/result_view";
import { FINDINGS, RETEFUENTE_365, RETEICA_MEDELLIN, openTab } from "./support/scroll_boxes";
import { labelled, runSteps } from "./support/form_steps";
import { seriousFindings } from "./support/axe";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";
import { fillPhoneStore } from "./support/tables";

const frame = (page: Page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
const title = (page: Page) => page.locator(".hoja-cabeza h1").innerText();

// The tools over their longest results: the loan of 150.000.000 at 24,5 % and the savings, each over 360 months.
const LONGEST: Record<string, Partial<ViewCase>> = {
  "Préstamo y cuotas": { setup: [["fill", "Valor del préstamo", "150000000"], ["fill", "Tasa (%)", "24,5"]], keys: "360" },
  "Ahorro y metas": { keys: "360" },
};

async function fillCase(page: Page, c: ViewCase): Promise<void> {
  if (c.tab !== undefined) await openTab(page, c.tab);
  else await railEntry(page, c.entry).click();
  await runSteps(page, filledSteps(c));
}

type Go = (page: Page) => Promise<void>;

const entry = (name: string): Go => async (page) => {
  await railEntry(page, name).click();
  await expect.poll(() => title(page)).toBe(name);
};
const detail = (name: string, rows: string): Go => async (page) => {
  await entry(name)(page);
  await clickRow(page.locator(`${rows} tbody tr[data-fila]`).first());
  await page.locator(".panel-lateral, .hist-detalle").first().waitFor();
};
const editor = (name: string, button: string): Go => async (page) => {
  await entry(name)(page);
  await page.getByRole("button", { name: button }).click();
  await page.locator(".panel-lateral").waitFor();
};

const VIEWS: readonly (readonly [string, Go])[] = [
  ...VIEW_CASES.filter((c) => c.tab === undefined && c.column === ".herr-res")
    .map((c): [string, Go] => [`${c.name}, its result`, (page) => fillCase(page, { ...c, ...LONGEST[c.name] })]),
  ["ReteFuente, its longest result", async (page) => {
    await openTab(page, "ReteFuente");
    await runSteps(page, RETEFUENTE_365);
    await expect.poll(() => page.locator(".ret-tarjeta").first().innerText()).toContain("Calculado el");
  }],
  ...VIEW_CASES.filter((c) => c.tab === "ReteIVA" || c.tab === "Pagos al exterior")
    .map((c): [string, Go] => [`${c.name}, its result`, (page) => fillCase(page, c)]),
  ["ReteICA, its findings open", async (page) => {
    await openTab(page, "ReteICA");
    await runSteps(page, RETEICA_MEDELLIN);
    await page.locator(".ret-ica summary", { hasText: FINDINGS }).click();
  }],
  ["Calendario municipal", (page) => openTab(page, "Calendario municipal")],
  ...["Facturas", "Proveedores", "Agenda y vencimientos", "Cálculos e historial", "Perfiles"].flatMap((name): [string, Go][] => [
    [`${name}, its rows`, entry(name)],
    [`${name}, a row's detail open`, detail(name, ".navegador")],
  ]),
  ["Facturas, a new invoice's editor open", editor("Facturas", "Nueva factura")],
  ["Agenda y vencimientos, a new event's editor open", editor("Agenda y vencimientos", "Nuevo evento")],
  ["Historial tributario, its rows", entry("Historial tributario")],
  ["Historial tributario, a row's detail open", detail("Historial tributario", ".hist-cuerpo")],
  ["Recibir facturas", entry("Recibir facturas")],
];

const focusView = (page: Page) => page.evaluate(new Function(`return (${FOCUS_VIEW})()`) as () => FocusView);

// The Tab through the sheet, from its heading on until the focus leaves it: each focused
// control cut inside a box that scrolls around it.
async function tabWalk(page: Page): Promise<string[]> {
  await page.locator(".hoja-cabeza h1").click();
  const cut: string[] = [];
  const seen = new Set<string>();
  for (let i = 0; i < 150; i++) {
    await page.keyboard.press("Tab");
    await frame(page);
    const v = await focusView(page);
    if (!v.inSheet) {
      if (seen.size > 0) break;
      continue;
    }
    const key = `${i}:${v.where}`;
    seen.add(key);
    for (const c of v.cut) cut.push(`${v.where} in ${c}`);
  }
  return cut;
}

// The sheet's buttons and summaries as they stand (the column heads are buttons), by
// their place and their name; a tab list's tabs open other screens, and have their own keys.
const PRESSED = ".hoja-cuerpo :is(button:not([disabled]):not([role=tab]), summary)";
const pressable = (page: Page) => page.evaluate((s) => [...document.querySelectorAll<HTMLElement>(s)]
  .filter((b) => b.getClientRects().length > 0).map((b) => (b.getAttribute("aria-label") || b.textContent || "").trim()), PRESSED);

// What a press left wrong: the focus on the body, or the focused control not wholly in
// view (the keeper brings it in once the change is drawn); "" when neither.
async function afterPress(page: Page): Promise<string> {
  let v = await focusView(page);
  const settled = () => focusView(page).then((now) => { v = now; return !now.onBody && now.cut.length === 0; });
  await expect.poll(settled, { timeout: 5_000 }).toBe(true).catch(() => {});
  return v.onBody ? "the focus on the body" : v.cut.length > 0 ? `${v.where} cut: ${v.cut.join("; ")}` : "";
}

// Presses each button and summary of the view by keys, Return and then Space while it
// stands, the view opened again when a press leaves it: what was pressed, and each press
// that left the focus on the body or out of view.
async function pressAll(page: Page, name: string, go: Go): Promise<{ pressed: string[]; faults: string[] }> {
  const faults: string[] = [];
  const pressed: string[] = [];
  const screen = await title(page);
  const count = (await pressable(page)).length;
  // From the last on: a press that takes a panel away leaves the controls before it in their places.
  for (let k = 1; k <= count; k++) {
    if (await title(page) !== screen) await go(page);
    const list = await pressable(page);
    const i = list.length - k;
    if (i < 0) break;
    const control = page.locator(PRESSED).filter({ visible: true }).nth(i);
    for (const key of ["Enter", "Space"] as const) {
      if (key === "Space" && (await title(page) !== screen || (await pressable(page))[i] !== list[i])) break;
      await control.focus();
      await page.keyboard.press(key);
      pressed.push(`${list[i]} (${key})`);
      const fault = await afterPress(page);
      if (fault !== "") faults.push(`${name}: «${list[i]}» by ${key}: ${fault}`);
    }
    // A panel or a confirmation is left as the press made it: the next control is pressed on what stands.
  }
  return { pressed, faults };
}

describe.each(SIZES)("at %d by %d", (width, height) => {
  let host: TestHost;
  let browser: Browser;
  beforeAll(async () => {
    [host, browser] = await startHostAndBrowser({ scrollbars: true });
    await fillPhoneStore(host);
  });
  afterAll(() => stopHostAndBrowser(host, browser));

  async function open(go: Go): Promise<Page> {
    const page = await openPage(browser, host.url, { now: "2026-03-05T15:00:00-05:00", viewport: { width, height } });
    await pageStarted(page);
    await go(page);
    await frame(page);
    return page;
  }

  it.each(VIEWS.map(([name, go]) => ({ name, go })))("$name: every scrolling box the kit's and in reach, the focus in view, axe clean, and every press by keys keeps the focus on the screen, wholly in view", async ({ name, go }) => {
    const page = await open(go);
    const unreachable = await page.evaluate(new Function(`return (${UNREACHABLE_BOXES})()`) as () => string[]);
    expect(unreachable.join("\n"), `${name}: boxes out of reach`).toBe("");
    const foreign = await page.evaluate(new Function(`return (${FOREIGN_SCROLLERS})()`) as () => string[]);
    expect(foreign.join("\n"), `${name}: boxes that scroll, made without the kit's scroll box`).toBe("");
    const stray = await page.evaluate(new Function(`return (${STRAY_STOPS})()`) as () => string[]);
    expect(stray.join("\n"), `${name}: Tab stops on boxes that do not overflow`).toBe("");
    expect(JSON.stringify(await seriousFindings(page), null, 1), `${name}: axe`).toBe("[]");
    expect((await tabWalk(page)).join("\n"), `${name}: focused controls cut`).toBe("");
    const { pressed, faults } = await pressAll(page, name, go);
    console.log(`${name}: ${pressed.join(" · ")}`);
    expect(pressed.length, "the screen has buttons to press").toBeGreaterThan(0);
    expect(faults.join("\n")).toBe("");
    await page.context().close();
  });

  it("brings the amortization table of 360 months into reach: named, End shows month 360, Home month 1", async () => {
    const page = await open(VIEWS[VIEWS.findIndex(([n]) => n.startsWith("Préstamo"))][1]);
    const table = page.locator(".amortizacion");
    await table.waitFor();
    expect(await page.getByRole("region", { name: "Tabla de amortización" }).count(), "the table's box by its name").toBe(1);
    await labelled(page, "Plazo en meses").focus();
    for (let i = 0; i < 6 && !(await table.evaluate((e) => e === document.activeElement)); i++) await page.keyboard.press("Tab");
    expect(await table.evaluate((e) => e === document.activeElement), "the Tab reaches the table").toBe(true);
    const lastRow = () => table.evaluate((box) => {
      const b = box.getBoundingClientRect();
      const rows = [...box.querySelectorAll("tbody tr")];
      const shown = rows.filter((r) => { const x = r.getBoundingClientRect(); return x.top >= b.top - 1 && x.bottom <= b.bottom + 1; });
      return [shown[0]?.firstElementChild?.textContent, shown[shown.length - 1]?.firstElementChild?.textContent];
    });
    await page.keyboard.press("End");
    await frame(page);
    expect((await lastRow())[1]).toBe("360");
    await shot(page, `tabla-amortizacion-fin-${width}`);
    await page.keyboard.press("Home");
    await frame(page);
    // Month 1 shows below the pinned head.
    expect(await table.evaluate((box) => box.scrollTop)).toBe(0);
    await page.keyboard.press("End");
    const sheet = () => page.locator(".hoja-cuerpo").evaluate((s) => s.scrollTop);
    const before = await sheet();
    // At its end Down goes on to the sheet, where there is more of it below.
    const room = await page.locator(".hoja-cuerpo").evaluate((s) => s.scrollHeight - s.clientHeight - s.scrollTop);
    await page.keyboard.press("ArrowDown");
    await frame(page);
    if (room > 1) await expect.poll(sheet).toBeGreaterThan(before);
    await page.context().close();
  });

  it("keeps the focus on the screen after «Crear mi código», the next Tab on the new code or «Copiar código», and back on «Cambiar mis claves…» after «Cancelar»", async () => {
    const page = await open(entry("Recibir facturas"));
    await labelled(page, "Nombre que verán quienes envían").fill("María Fernanda Gómez Rojas");
    await page.getByRole("button", { name: "Crear mi código" }).focus();
    await page.keyboard.press("Enter");
    await page.getByRole("button", { name: "Copiar código" }).waitFor();
    await expect.poll(() => focusView(page).then((v) => v.inSheet)).toBe(true);
    const at = await focusView(page);
    const next = at.where.startsWith("textarea") || at.where.includes("Copiar código") ? at : (await page.keyboard.press("Tab"), await focusView(page));
    expect(next.where, "the new code or its copy button").toMatch(/^textarea|Copiar código/);
    const change = page.getByRole("button", { name: "Cambiar mis claves…" });
    await change.focus();
    await page.keyboard.press("Enter");
    await page.getByRole("button", { name: "Cancelar" }).focus();
    await page.keyboard.press("Enter");
    await expect.poll(() => change.evaluate((e) => e === document.activeElement)).toBe(true);
    await page.context().close();
  });

  it("hands the focus back to the screen when a notice closes itself under it", async () => {
    const page = await open(entry("Facturas"));
    const before = page.getByRole("button", { name: "Nueva factura" });
    await before.focus();
    await page.evaluate(() => window.dispatchEvent(new CustomEvent("zunda:aviso", { detail: { texto: "Archivo guardado", ruta: "/tmp/facturas.xlsx" } })));
    await page.getByRole("button", { name: "Mostrar en carpeta" }).focus();
    // It closes itself 12 s after it was shown.
    await page.locator(".aviso").waitFor({ state: "detached", timeout: 30_000 });
    await expect.poll(() => focusView(page).then((v) => v.inSheet)).toBe(true);
    expect(await before.evaluate((e) => e === document.activeElement)).toBe(true);
    await page.context().close();
  });
});
