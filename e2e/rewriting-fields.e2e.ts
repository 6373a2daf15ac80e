// The fields that rewrite their text as it is typed (the dates with their own slashes, the
// lines kept to digits), in the real page in Chromium with real keys: typed key by key,
// left, clicked back, then Ctrl+Z x4, Ctrl+Shift+Z x4, Ctrl+Z and Ctrl+Y. Each steps its
// own list: every text on the way is one the field showed while it was typed, the typed
// text comes back, and the figure is always the one the field's text gave while typed.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser } from "playwright-core";
import { openPage, pageStarted, railEntry, shot } from "./support/browser";
import { saveRecords, type TestHost } from "./support/host";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";
import { runSteps, type FormStep } from "./support/form_steps";
import { openTab } from "./support/scroll_boxes";

// August 2026 has the verified moratorium rate.
const NOW = "2026-08-20T15:00:00.000Z";
const TOOL = ".herr-res .res-valor";
const CARD = ".ret-resultado .ret-tarjeta .ret-grande";

let host: TestHost;
let browser: Browser;

beforeAll(async () => {
  [host, browser] = await startHostAndBrowser();
  await saveRecords(host, ["2025-12-20", "2026-01-15", "2026-02-20", "2026-03-10"].map((d, i): [string, Record<string, unknown>] => ["invoice_capture", {
    id: `rw-${i}`, status: "analizada", origin: "camara", updatedAt: "2026-01-01T10:00:00.000Z",
    fields: { issueDate: { value: d }, issuerName: { value: `Emisor ${i}` }, subtotal: { value: 1000 }, vat: { value: 190 }, total: { value: 1190 } },
  }]));
});
afterAll(() => stopHostAndBrowser(host, browser));

interface RewritingCase {
  entry: string | RegExp;
  tab?: string;
  setup: readonly FormStep[];
  field: string;
  keys: string;
  // What shows the figure the field's text gives.
  figure: string;
}

const late = (others: readonly FormStep[]): FormStep[] => [["fill", "Impuesto o retención a cargo", "35000000"], ...others];
const correction = (others: readonly FormStep[]): FormStep[] => [["fill", "Valor de la diferencia", "35000000"], ...others];
const interest = (others: readonly FormStep[]): FormStep[] => [["fill", "Saldo insoluto", "35000000"], ...others];

const cases: readonly RewritingCase[] = [
  { entry: "Sanción por extemporaneidad", setup: late([["fill", "Fecha de presentación", "20/05/2026"]]),
    field: "Fecha de vencimiento", keys: "15032026", figure: TOOL },
  { entry: "Sanción por extemporaneidad", setup: late([["fill", "Fecha de vencimiento", "15/03/2026"]]),
    field: "Fecha de presentación", keys: "20052026", figure: TOOL },
  { entry: "Sanción por corrección", setup: correction([["fill", "Presentación de la declaración inicial", "10/03/2026"], ["fill", "Fecha de la corrección", "20/05/2026"]]),
    field: "Fecha de vencimiento", keys: "10032026", figure: TOOL },
  { entry: "Sanción por corrección", setup: correction([["fill", "Fecha de vencimiento", "10/03/2026"], ["fill", "Fecha de la corrección", "20/05/2026"]]),
    field: "Presentación de la declaración inicial", keys: "2026-03-10", figure: TOOL },
  { entry: "Sanción por corrección", setup: correction([["fill", "Fecha de vencimiento", "10/03/2026"], ["fill", "Presentación de la declaración inicial", "10/03/2026"]]),
    field: "Fecha de la corrección", keys: "20052026", figure: TOOL },
  { entry: "Intereses de mora", setup: interest([["fill", "Fecha de pago", "20/08/2026"]]), field: "Fecha de vencimiento", keys: "10072026", figure: TOOL },
  { entry: "Intereses de mora", setup: interest([["fill", "Fecha de vencimiento", "10/07/2026"]]), field: "Fecha de pago", keys: "20082026", figure: TOOL },
  { entry: "Retenciones", tab: "ReteIVA",
    setup: [["select", "¿El pagador es agente de retención de IVA?", "yes"], ["select", "Supuesto de la operación", "general"], ["fill", "IVA de la operación", "35000000"]],
    field: "Fecha del pago o abono en cuenta", keys: "05032026", figure: CARD },
  { entry: "Préstamo y cuotas", setup: [["fill", "Valor del préstamo", "10000000"], ["fill", "Tasa (%)", "24,5"]],
    field: "Plazo en meses", keys: "3x6", figure: TOOL },
  { entry: "Retenciones", tab: "ReteICA",
    setup: [["select", "Municipio donde se causa el impuesto", "05001"], ["select", "Compra o servicio", "servicio"], ["fill", "Base del pago (antes de IVA)", "3200000"]],
    field: "Actividad del proveedor (código CIIU)", keys: "6920", figure: ".ret-resultado" },
  { entry: /^Facturas/, setup: [], field: "Desde", keys: "01012026", figure: ".filtros-cuenta" },
  { entry: /^Facturas/, setup: [], field: "Hasta", keys: "28022026", figure: ".filtros-cuenta" },
];

const WALK = [...Array(4).fill("Control+z"), ...Array(4).fill("Control+Shift+z"), "Control+z", "Control+y"];

describe("a field that rewrites its text steps its own undo list", () => {
  it.each(cases)("$field ($entry $tab): typed, left, clicked back, undone and redone", async (c) => {
    const page = await openPage(browser, host.url, { now: NOW });
    await pageStarted(page);
    if (c.tab !== undefined) await openTab(page, c.tab);
    else await railEntry(page, c.entry).click();
    await runSteps(page, c.setup);
    const field = page.getByLabel(c.field, { exact: true });
    const figure = page.locator(c.figure);
    await field.click();
    // The text and figure once the page has taken a key, a frame later.
    const stands = async () => {
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      const shown = (await figure.allInnerTexts()).join().replace(/Calculado el [^\n]*/g, "");
      return { text: await field.inputValue(), figure: shown };
    };
    // A text that stood before the typing (a suggested date) is replaced as a user replaces it.
    const start = await stands();
    const typing = [...(start.text === "" ? [] : ["Control+a"]), ...c.keys, "Tab"];
    const typed = [start];
    for (const key of typing) {
      await page.keyboard.press(key);
      typed.push(await stands());
    }
    const box = (await field.boundingBox())!;
    await page.mouse.click(box.x + box.width - 3, box.y + box.height / 2);
    const left = typed[typed.length - 1];
    expect(await stands()).toEqual(left);
    const walked = [];
    for (const key of WALK) {
      await page.keyboard.press(key);
      walked.push(await stands());
    }
    const where = `${c.field}: typed ${typed.map((s) => s.text).join(" · ")}; walked ${walked.map((s) => s.text).join(" · ")}`;
    console.log(where);
    // Each text on the way is one the field showed while typed, with the figure it gave then.
    const figureOf = new Map(typed.map((s) => [s.text, s.figure]));
    expect(walked.filter((s) => figureOf.get(s.text) !== s.figure), where).toEqual([]);
    // The first Ctrl+Z takes back the field's own last edit: the rewrite on leaving, else the last key.
    const last = typed[typed.length - 2].text !== left.text ? typed[typed.length - 2] : typed[typed.length - 3];
    expect(walked[0].text, where).toBe(last.text);
    expect(walked[7], where).toEqual(left);
    expect(walked[9], where).toEqual(left);
    await shot(page, `deshacer-propio-${c.tab ?? String(c.entry).replace(/\W/g, "")}-${c.field}`.replace(/[^\w-]+/g, "-"));
    await page.context().close();
  });
});
