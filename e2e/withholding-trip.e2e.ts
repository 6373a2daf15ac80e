// The withholding view in the real page: it lives while the shell shows either
// "Retenciones" or "Historial tributario", so a calculation typed, a look at the
// history by the rail or by the sub-tab bar, and the way back find the inputs
// and the result as they were. Any other screen still starts it afresh.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { openPage, railEntry } from "./support/browser";
import type { TestHost } from "./support/host";
import { repoRoot } from "./support/paths";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";

const SHOTS = join(repoRoot, "build", "e2e-shots");
const SIZES = [{ width: 1280, height: 800 }, { width: 960, height: 640 }] as const;

let host: TestHost;
let browser: Browser;

beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  [host, browser] = await startHostAndBrowser();
});

afterAll(() => stopHostAndBrowser(host, browser));

const tab = (page: Page, name: string | RegExp) => page.getByRole("tab", { name });
const title = (page: Page) => page.locator(".hoja-cabeza h1").innerText();
const card = (page: Page) => page.locator(".ret-tarjeta").innerText();

// What the ReteFuente form holds, read from its fields.
async function retefuenteForm(page: Page) {
  return {
    proveedor: await page.getByLabel("Proveedor", { exact: true }).inputValue(),
    documento: await page.getByLabel("NIT o documento del proveedor").inputValue(),
    concepto: await page.getByLabel(/^Concepto/).inputValue(),
    base: await page.getByLabel("Base (antes de IVA)").inputValue(),
    simple: await page.getByLabel("¿El perfil que paga está en el régimen SIMPLE de tributación?").inputValue(),
    agente: await page.getByLabel("¿El perfil que paga es agente de retención en la fuente a título de renta?").inputValue(),
  };
}

describe.each(SIZES)("at %o", (size) => {
  it("keeps a typed calculation through the trip to the history and back, by the rail and by the bar", async () => {
    const page = await openPage(browser, host.url, { now: "2026-08-21T10:30:00-05:00", viewport: size });
    await railEntry(page, "Retenciones").click();
    await page.getByLabel("Proveedor", { exact: true }).fill("Distribuidora de Alimentos del Caribe S.A.S.");
    await page.getByLabel("NIT o documento del proveedor").fill("900.765.432-1");
    await page.getByLabel(/^Concepto/).selectOption("honorarios");
    await page.getByLabel("Base (antes de IVA)").pressSequentially("148750000");
    await page.getByLabel("¿El perfil que paga es agente de retención en la fuente a título de renta?").selectOption("yes");
    await page.getByLabel("¿El perfil que paga está en el régimen SIMPLE de tributación?").selectOption("no");
    await page.getByLabel("Nota para el historial").fill("factura FE-20931");
    await expect.poll(() => card(page)).toContain("Base");
    const form = await retefuenteForm(page);
    expect(form.base).toBe("148.750.000");
    const result = await card(page);
    await page.screenshot({ path: join(SHOTS, `trip-retefuente-${size.width}.png`) });

    const back = async () => {
      await expect.poll(() => tab(page, "ReteFuente").getAttribute("aria-selected")).toBe("true");
      expect(await retefuenteForm(page)).toEqual(form);
      expect(await card(page)).toBe(result);
      expect(await page.getByLabel("Nota para el historial").inputValue()).toBe("factura FE-20931");
    };

    await railEntry(page, "Historial tributario").click();
    await expect.poll(() => title(page)).toBe("Historial tributario");
    await expect.poll(() => tab(page, "Historial (0)").getAttribute("aria-selected")).toBe("true");
    await expect.poll(() => page.getByLabel("Base (antes de IVA)").isVisible()).toBe(false);
    await page.screenshot({ path: join(SHOTS, `trip-history-${size.width}.png`) });
    await railEntry(page, "Retenciones").click();
    await expect.poll(() => title(page)).toBe("Retenciones");
    await back();

    await tab(page, "Historial (0)").click();
    await expect.poll(() => title(page)).toBe("Historial tributario");
    await tab(page, "ReteFuente").click();
    await expect.poll(() => title(page)).toBe("Retenciones");
    await back();

    // By the bar there and by the rail back, and the other way round.
    await tab(page, "Historial (0)").click();
    await railEntry(page, "Retenciones").click();
    await back();
    await railEntry(page, "Historial tributario").click();
    await tab(page, "ReteFuente").click();
    await back();
    await page.close();
  });

  it("brings back the calculator the history covered, and starts the others afresh", async () => {
    const page = await openPage(browser, host.url, { now: "2026-08-21T10:30:00-05:00", viewport: size });
    await railEntry(page, "Retenciones").click();
    await tab(page, "ReteIVA").click();
    await page.getByLabel("¿El pagador es agente de retención de IVA?").selectOption("yes");
    await page.getByLabel("Supuesto de la operación").selectOption("general");
    await page.getByLabel("IVA de la operación").pressSequentially("28262500");
    await expect.poll(() => page.locator(".ret-tarjeta .ret-grande").innerText()).toMatch(/^\$ /);
    const result = await card(page);

    await tab(page, /^Historial/).click();
    await tab(page, "ReteIVA").click();
    await expect.poll(() => page.getByLabel("IVA de la operación").inputValue()).toBe("28.262.500");
    expect(await page.getByLabel("Supuesto de la operación").inputValue()).toBe("general");
    expect(await card(page)).toBe(result);

    // Another calculator discards the form; so does any screen but the history.
    await tab(page, "ReteICA").click();
    await tab(page, "ReteIVA").click();
    await expect.poll(() => page.getByLabel("IVA de la operación").inputValue()).toBe("");
    await page.getByLabel("IVA de la operación").pressSequentially("1000");
    await railEntry(page, "UVT y conversiones").click();
    await railEntry(page, "Retenciones").click();
    await expect.poll(() => tab(page, "ReteFuente").getAttribute("aria-selected")).toBe("true");
    await tab(page, "ReteIVA").click();
    await expect.poll(() => page.getByLabel("IVA de la operación").inputValue()).toBe("");
    await page.close();
  });
});
