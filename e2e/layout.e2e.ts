// Boxes measured in Chromium at the two window sizes the program is used at:
// the correction's DIAN action shows its whole text, the rail's version line
// reads against the rail, and a long figure or rule id stays inside its card;
// and on every screen and tab, empty and filled, every text of a control, a
// heading or a column head shows whole. Each screen is also kept as a
// screenshot. The tables have their own file.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Locator, Page } from "playwright-core";
import { clickRow, openPage, railEntry, pageStarted, shot } from "./support/browser";
import { startTestHost, type TestHost } from "./support/host";
import { CENTAVOS, wholePesoCases } from "./support/whole_pesos";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";
import { pairPhone } from "./support/pairing";
import { FILLINGS, WALK_TEXTS } from "./support/whole_texts";
import { formInPage, typeInPage, untilInPage } from "./support/window";
import { runSteps } from "./support/form_steps";
import { fillPhoneStore, PURCHASE_SUPPLIER } from "./support/tables";
import { VIEW_CASES } from "./support/result_view";
import { labelled } from "./support/form_steps";
import { openTab } from "./support/scroll_boxes";

const SIZES = [[1280, 800], [960, 640]] as const;

let host: TestHost;
let browser: Browser;

beforeAll(async () => {
  [host, browser] = await startHostAndBrowser();
  await fillPhoneStore(host);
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

async function open(width: number, height: number, entry: string | RegExp): Promise<Page> {
  const page = await openPage(browser, host.url, { now: "2026-03-05T15:00:00-05:00", viewport: { width, height } });
  await pageStarted(page);
  await railEntry(page, entry).click();
  return page;
}

describe.each(SIZES)("at %d by %d", (width, height) => {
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

  // The select lies unseen over the face the kit draws: the face wears the focus outline.
  it("rings a select's face while the select has the keyboard's focus", async () => {
    const page = await open(width, height, "Sanción por corrección");
    const select = page.getByLabel("Actuación de la DIAN");
    await page.getByLabel("Fecha de la corrección").focus();
    await page.keyboard.press("Tab");
    expect(await select.evaluate((e) => e === document.activeElement)).toBe(true);
    const ring = (e: Element) => { const s = getComputedStyle(e); return `${s.outlineStyle} ${s.outlineWidth}`; };
    expect(await select.locator("xpath=preceding-sibling::*[contains(@class, 'eleccion-cara')]").evaluate(ring)).toBe("solid 2px");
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
      await runSteps(page, c.setup);
      const field = page.getByLabel(c.field, { exact: true });
      await field.pressSequentially(CENTAVOS);
      const form = await boxOf(page.locator(".herr .form"));
      expect(inside(form, await boxOf(field.locator("xpath=ancestor::div[contains(@class, 'campo')][1]")))).toBe(true);
      await shot(page, `centavos-${c.tool.replace(/\W+/g, "-").toLowerCase()}-${width}`);
      await page.context().close();
    });

  // The result cards let a long figure break anywhere; a row's name beside a long explanation must not go to a letter a line.
  it.each(VIEW_CASES)("keeps every word of $name's result rows whole", async (c) => {
    const page = await openPage(browser, host.url, { now: "2026-08-20T15:00:00-05:00", viewport: { width, height } });
    await pageStarted(page);
    if (c.tab !== undefined) await openTab(page, c.tab);
    else await railEntry(page, c.entry).click();
    await runSteps(page, c.setup);
    await labelled(page, c.field).fill(c.keys);
    await runSteps(page, c.after ?? []);
    await page.locator(c.figure).first().waitFor();
    const broken = await page.locator(c.column).evaluate((col) => {
      const pen = document.createElement("canvas").getContext("2d")!;
      return [...col.querySelectorAll("th")].flatMap((th) => {
        const s = getComputedStyle(th);
        pen.font = `${s.fontStyle} ${s.fontWeight} ${s.fontSize} ${s.fontFamily}`;
        const room = th.clientWidth - parseFloat(s.paddingLeft) - parseFloat(s.paddingRight);
        return th.innerText.split(/\s+/).filter((w) => pen.measureText(w).width > room + 0.5).map((w) => `${th.innerText}: «${w}»`);
      });
    });
    expect(broken).toEqual([]);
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

// One store left empty and one filled as the phone fills it, with a phone paired; each
// walked once at each size, every screen and tab opened from the rail in one page.
describe("every text whole", () => {
  let empty: TestHost;
  let filled: TestHost;
  beforeAll(async () => {
    [empty, filled] = await Promise.all([startTestHost(), startTestHost()]);
    await fillPhoneStore(filled);
    await pairPhone(filled.invoke);
  });
  afterAll(async () => {
    await Promise.all([empty?.stop(), filled?.stop()]);
  });

  it.each([["empty", false], ["filled", true]] as const)("on every screen and tab of the %s store, at both sizes", async (state, full) => {
    const store = full ? filled : empty;
    const page = await openPage(browser, store.url, { now: "2026-03-05T15:00:00-05:00" });
    await pageStarted(page);
    if (full) await page.locator(".riel-pie button", { hasText: "Olvidar teléfono" }).waitFor();
    const walk = new Function("fillings", `${untilInPage}\n${typeInPage}\n${formInPage}\nreturn (${WALK_TEXTS})(fillings);`) as
      (f: typeof FILLINGS | null) => Promise<string[]>;
    const cut: string[] = [];
    for (const [width, height] of SIZES) {
      await page.setViewportSize({ width, height });
      for (const c of await page.evaluate(walk, full ? FILLINGS : null)) cut.push(`${width}x${height} ${c}`);
      await shot(page, `textos-${state}-${width}`);
    }
    expect(cut.join("\n")).toBe("");
    await page.context().close();
  });
});
