// Boxes measured in Chromium at the two window sizes the program is used at:
// the amount columns of the records stay in view, the correction's DIAN action
// shows its whole text, the rail's version line reads against the rail, and a
// long figure or rule id stays inside its card. Each screen is also kept as a screenshot.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Locator, Page } from "playwright-core";
import { clickRow, openPage, railEntry, pageStarted } from "./support/browser";
import { saveRecords, type TestHost } from "./support/host";
import { repoRoot } from "./support/paths";
import { CENTAVOS, wholePesoCases } from "./support/whole_pesos";
import { ejecutarRetefuente } from "../apps/desktop/ui/withholding/run";
import { filaHistorial } from "../apps/desktop/ui/withholding/history";
import { crearSeleccion } from "../apps/desktop/ui/withholding/retefuente_concepts";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";

const SIZES = [[1280, 800], [960, 640]] as const;
const PURCHASE_SUPPLIER = "Ferretería El Tornillo";
const T = "2026-03-01T10:00:00.000Z";

let host: TestHost;
let browser: Browser;

beforeAll(async () => {
  [host, browser] = await startHostAndBrowser();
  await saveRecords(host, [
    ...[1, 2, 3].map((i): [string, Record<string, unknown>] => ["invoice_capture", {
      id: `ph-${i}`, status: "analizada", origin: "camara", note: "Compra de insumos de oficina para el trimestre", updatedAt: T,
      remitente: { nombre: "Contabilidad Andina" },
      fields: { issueDate: { value: `2026-02-1${i}` }, invoiceNumber: { value: `FE-2026-00${i}` },
        issuerName: { value: "Distribuidora de Papelería y Suministros del Valle SAS" }, issuerDocument: { value: "900123456-7" },
        subtotal: { value: 12_345_678 * i }, vat: { value: 2_345_679 * i }, total: { value: 14_691_357 * i },
        cufe: { value: "a3f9c1e7b2d84f6a9c0e1b2d3f4a5b6c7d8e9f0a1b2c3d4e5f6a7b8c9d0e1f2a3b4c5d6e7f8a9b0" } } }]),
    ...[1, 2].map((i): [string, Record<string, unknown>] => ["calculation", {
      id: `desk-calc-${i}`, kind: "prestamo", resultLabel: "Cuota mensual", resultAmount: 936_497 * i,
      explanation: "Tasa efectiva mensual: 1,8429 % · Total a pagar: $ 11.237.960 · Total de intereses: $ 1.237.960",
      inputs: { monto: "10.000.000", tasa: "24,5", tipoTasa: "EA", meses: "12" }, ruleSetVersion: "redirazora",
      createdAt: `2026-02-2${i}T15:00:00.000Z`, updatedAt: `2026-02-2${i}T15:00:00.000Z` }]),
  ]);
  // Three rows of the tax history, as the withholding screen stores them.
  for (const [base, proveedor, concepto, subtipo] of [
    ["1.500.000", PURCHASE_SUPPLIER, "bienes", "ordinario"],
    ["48.750.000", "Hoteles y Restaurantes del Caribe Colombiano SAS", "servicios", "restaurante_hotel"],
    ["1.000.157", "Hotel Ñandú", "servicios", "restaurante_hotel"],
  ] as const) {
    const { snapshot } = ejecutarRetefuente({
      fecha: "2026-02-20", fechaProcedencia: "user", baseTexto: base,
      respuestas: { payerIsSimple: "no", payerIsIncomeWithholdingAgent: "yes", supplierSubjectToSpecialSelfWithholding365: "yes" },
      seleccion: crearSeleccion(concepto, subtipo),
    }, { ahora: new Date(T) });
    const row = filaHistorial(snapshot, { perfilId: "p1", perfilNombre: "Mi empresa", proveedor, documento: "900.123.456-7", nota: "" });
    const r = await host.invoke("save_tax_snapshot", { rowJson: JSON.stringify(row) });
    if (!r.ok) throw new Error(`no se guardó la fila del historial: ${r.error}`);
  }
});
afterAll(() => stopHostAndBrowser(host, browser));

type Box = { left: number; right: number; top: number; bottom: number };

// How far the farthest line inside a box reaches past its padding's right edge (0 when none does).
const overflowOf = (l: Locator): Promise<number> => l.evaluate((e) => {
  const s = getComputedStyle(e);
  const edge = e.getBoundingClientRect().right - parseFloat(s.borderRightWidth) - parseFloat(s.paddingRight);
  const range = document.createRange();
  range.selectNodeContents(e);
  return Math.max(0, ...[...range.getClientRects()].map((r) => r.right - edge));
});

const boxOf = (l: Locator): Promise<Box> =>
  l.evaluate((e) => { const r = e.getBoundingClientRect(); return { left: r.left, right: r.right, top: r.top, bottom: r.bottom }; });

// Whether b lies inside a (half a pixel of rounding allowed).
const inside = (a: Box, b: Box) => b.left >= a.left - 0.5 && b.right <= a.right + 0.5;

async function shot(page: Page, name: string): Promise<void> {
  const dir = join(repoRoot, "build", "e2e-shots");
  mkdirSync(dir, { recursive: true });
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  await page.screenshot({ path: join(dir, `${name}.png`) });
}

// Scrolls a table's box fully to one side and waits for the frame that shows it.
async function scrollTo(table: Locator, end: "left" | "right"): Promise<void> {
  await table.evaluate((e, side) => { e.scrollLeft = side === "left" ? 0 : e.scrollWidth; }, end);
  await table.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

interface PinnedCase {
  name: string;
  entry: string | RegExp;
  table: string; // the box that scrolls sideways
  cell: string; // the amount's cell within a row
  header: string;
  figure: RegExp;
  shot: string;
  openPanel: (page: Page, row: Locator) => Promise<void>;
}

async function chooseRow(page: Page, row: Locator, panel: string): Promise<void> {
  await clickRow(row);
  await page.locator(panel).waitFor();
}

const PINNED: PinnedCase[] = [
  { name: "Facturas' Total", entry: /^Facturas/, table: ".navegador-tabla", cell: "td:nth-child(7)", header: "Total",
    figure: /^\d{1,3}(\.\d{3})+$/, shot: "facturas",
    openPanel: async (page) => {
      await page.getByRole("button", { name: "Nueva factura" }).click();
      await page.getByRole("complementary", { name: "Factura" }).getByLabel("Fecha", { exact: true }).fill("31/02/2026");
    } },
  { name: "the calculations' Valor", entry: /^Cálculos/, table: ".navegador-tabla", cell: "td:nth-child(4)", header: "Valor",
    figure: /^\d{1,3}(\.\d{3})+$/, shot: "calculos",
    openPanel: (page, row) => chooseRow(page, row, ".navegador .panel-lateral") },
  { name: "the tax history's Valor", entry: "Historial tributario", table: ".hist-cuerpo > .tabla-caja", cell: "td.f-valor", header: "Valor",
    figure: /^\$ \d{1,3}(\.\d{3})+/, shot: "historial",
    openPanel: (page, row) => chooseRow(page, row, ".hist-detalle") },
];

async function open(width: number, height: number, entry: string | RegExp): Promise<Page> {
  const page = await openPage(browser, host.url, { now: "2026-03-05T15:00:00-05:00", viewport: { width, height } });
  await pageStarted(page);
  await railEntry(page, entry).click();
  return page;
}

describe.each(SIZES)("at %d by %d", (width, height) => {
  // Each pinned amount at rest and with its side panel open, the table scrolled to either end.
  it.each(PINNED)("keeps $name in view at either end of its table's scroll", async (c) => {
    const page = await open(width, height, c.entry);
    const table = page.locator(c.table);
    const row = table.locator("tbody tr").first();
    const amount = row.locator(c.cell);
    const header = table.getByRole("columnheader", { name: c.header, exact: true });
    await row.waitFor();
    expect((await boxOf(table)).right).toBeLessThanOrEqual(width);
    expect(await amount.innerText()).toMatch(c.figure);
    for (const panel of [false, true]) {
      if (panel) await c.openPanel(page, row);
      for (const end of ["left", "right"] as const) {
        await scrollTo(table, end);
        // The panel's opening motion may still move the table: measured once both settle.
        await expect.poll(async () => inside(await boxOf(table), await boxOf(amount)), { message: `${c.name}, ${end}` }).toBe(true);
        expect(inside(await boxOf(table), await boxOf(header))).toBe(true);
      }
      await shot(page, `${c.shot}${panel ? "-panel" : ""}-${width}`);
    }
    // The table is wider than its box with the panel open, so the ends above are two places.
    expect(await table.evaluate((e) => e.scrollWidth > e.clientWidth + 100)).toBe(true);
    await page.context().close();
  });

  it("shows the correction's chosen DIAN action whole", async () => {
    const page = await open(width, height, "Sanción por corrección");
    const select = page.getByLabel("Actuación de la DIAN");
    for (const value of ["antes_emplazamiento", "despues_emplazamiento", "no_se"]) {
      await select.selectOption(value);
      // The chosen text, laid out at the select's font and width, takes no more lines than the select has room for.
      const fit = await select.evaluate((e: HTMLSelectElement) => {
        const s = getComputedStyle(e);
        const probe = document.createElement("div");
        probe.textContent = e.selectedOptions[0].text;
        Object.assign(probe.style, { position: "absolute", visibility: "hidden", font: s.font, lineHeight: s.lineHeight,
          width: `${e.clientWidth - parseFloat(s.paddingLeft) - parseFloat(s.paddingRight)}px`, overflowWrap: "break-word" });
        document.body.append(probe);
        const needed = probe.getBoundingClientRect().height;
        probe.remove();
        const room = e.clientHeight - parseFloat(s.paddingTop) - parseFloat(s.paddingBottom);
        return { needed, room };
      });
      expect(fit.room).toBeGreaterThanOrEqual(fit.needed - 0.5);
    }
    await select.selectOption("despues_emplazamiento");
    await shot(page, `correccion-${width}`);
    await page.context().close();
  });

  it("reads the rail's version line at a contrast of 4.5:1 or more", async () => {
    const page = await open(width, height, "Inicio");
    const ratio = await page.locator(".riel .version").evaluate((e) => {
      const rgb = (c: string) => (c.match(/[\d.]+/g) ?? []).slice(0, 3).map(Number);
      const lum = (c: number[]) => {
        const [r, g, b] = c.map((v) => { const s = v / 255; return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4; });
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
      };
      let back: Element | null = e;
      while (back && getComputedStyle(back).backgroundColor === "rgba(0, 0, 0, 0)") back = back.parentElement;
      const [a, b] = [lum(rgb(getComputedStyle(e).color)), lum(rgb(getComputedStyle(back ?? document.body).backgroundColor))];
      return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
    });
    expect(ratio).toBeGreaterThanOrEqual(4.5);
    await page.context().close();
  });

  // One case of each tool: its refused amount, marked, with the text under it inside the form card.
  it.each(wholePesoCases.filter((c, k) => wholePesoCases.findIndex((o) => o.tool === c.tool) === k))(
    "keeps $tool's refused amount and its text inside the form", async (c) => {
      const page = await open(width, height, c.tool);
      for (const [kind, label, text] of c.setup) {
        if (kind === "select") await page.getByLabel(label).selectOption(text);
        else await page.getByLabel(label, { exact: true }).fill(text);
      }
      const field = page.getByLabel(c.field, { exact: true });
      await field.pressSequentially(CENTAVOS);
      const form = await boxOf(page.locator(".herr .form"));
      expect(inside(form, await boxOf(field.locator("xpath=ancestor::div[contains(@class, 'campo')][1]")))).toBe(true);
      await shot(page, `centavos-${c.tool.replace(/\W+/g, "-").toLowerCase()}-${width}`);
      await page.context().close();
    });

  it("shows the filter's date message within the window", async () => {
    const page = await open(width, height, /^Facturas/);
    await page.getByLabel("Hasta", { exact: true }).fill("31/02/2026");
    const message = page.locator(".filtros .fecha-aviso");
    await message.waitFor();
    expect((await boxOf(message)).right).toBeLessThanOrEqual(width);
    await shot(page, `facturas-hasta-${width}`);
    await page.context().close();
  });

  // A rule's id and the RuleSet line are long single words.
  it("wraps a rule's id and its RuleSet line inside the result card, in the history's detail and in the calculator", async () => {
    const page = await open(width, height, "Historial tributario");
    const expectWithin = async (card: Locator, name: string) => {
      const rule = card.locator("tr", { has: page.getByRole("rowheader", { name: "Regla", exact: true }) }).locator("td");
      await expect.poll(() => rule.innerText(), name).toBe("Compra de bienes ordinarios · RF_PURCHASE_GENERAL_DOMESTIC_v1");
      expect(await overflowOf(card), name).toBeLessThanOrEqual(0.5);
      expect(await card.evaluate((e) => e.scrollWidth <= e.clientWidth), name).toBe(true);
      expect((await boxOf(card)).right, name).toBeLessThanOrEqual(width);
      await rule.scrollIntoViewIfNeeded();
      await shot(page, `${name}-${width}`);
    };
    await clickRow(page.locator(".hist-cuerpo tbody tr", { hasText: PURCHASE_SUPPLIER }));
    const detail = page.locator(".hist-detalle");
    await expectWithin(detail.locator(".ret-tarjeta"), "historial-detalle");
    expect(inside(await boxOf(detail), await boxOf(detail.locator(".ret-tarjeta")))).toBe(true);

    await railEntry(page, "Retenciones").click();
    await page.getByLabel(/^Concepto/).selectOption("bienes");
    await page.getByLabel("¿Qué tipo de bien es?").selectOption("ordinario");
    await page.getByLabel("Base (antes de IVA)").pressSequentially("1500000");
    await page.getByLabel("¿El perfil que paga está en el régimen SIMPLE de tributación?").selectOption("no");
    await page.getByLabel("¿El perfil que paga es agente de retención en la fuente a título de renta?").selectOption("yes");
    await expectWithin(page.locator(".ret-resultado .ret-tarjeta"), "retefuente-regla");
    await page.context().close();
  });

  it("wraps the largest exact figure, and the block for one too large, inside the UVT converter's card", async () => {
    const page = await open(width, height, "UVT y conversiones");
    // Close to the most an amount may be (90.071.992.547.409 pesos), from a quantity of 25 digits.
    await page.getByLabel("Cantidad").fill("1719784483,123456789012345");
    const card = page.locator(".res").first();
    const figure = page.locator(".res .res-valor");
    await figure.waitFor();
    expect(await figure.innerText()).toBe("$ 90.071.992.519.108");
    const c = await boxOf(card);
    expect(c.right).toBeLessThanOrEqual(width);
    expect(inside(c, await boxOf(figure))).toBe(true);
    expect(inside(c, await boxOf(page.locator(".res .res-exp")))).toBe(true);
    expect(await card.evaluate((e) => e.scrollWidth <= e.clientWidth)).toBe(true);
    await shot(page, `uvt-largo-${width}`);

    await page.getByLabel("Cantidad").fill("123456789012345678");
    const block = page.locator(".res.problema");
    await block.waitFor();
    const b = await boxOf(block);
    expect(b.right).toBeLessThanOrEqual(width);
    expect(await block.evaluate((e) => e.scrollWidth <= e.clientWidth)).toBe(true);
    await shot(page, `uvt-demasiado-grande-${width}`);
    await page.context().close();
  });
});
