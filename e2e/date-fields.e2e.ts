// The page's date field in Chromium, through the page: typed key by key in both
// orders, an impossible date that holds the editors back with its message under
// the field, and a filter date that does not read, said by the filter.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Locator, Page } from "playwright-core";
import { openPage, railEntry, pageStarted } from "./support/browser";
import { saveRecords, type TestHost } from "./support/host";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";

const NOW = "2026-03-05T15:00:00-05:00";
const IMPOSSIBLE = "Esa fecha no existe en el calendario: 31/02/2026.";

let host: TestHost;
let browser: Browser;

beforeAll(async () => {
  [host, browser] = await startHostAndBrowser();
  await saveRecords(host, [
    ["workspace_profile", { id: "w1", ownerId: "u-1", displayName: "Mi negocio", updatedAt: "2026-01-01T10:00:00.000Z" }],
    ...["2026-01-15", "2026-02-20", "2026-12-10"].map((d, i): [string, Record<string, unknown>] => ["invoice_capture", {
      id: `ph-${i}`, status: "analizada", origin: "camara", updatedAt: "2026-01-01T10:00:00.000Z",
      fields: { issueDate: { value: d }, issuerName: { value: `Emisor ${i}` }, subtotal: { value: 1000 }, vat: { value: 190 }, total: { value: 1190 } },
    }]),
  ]);
});
afterAll(() => stopHostAndBrowser(host, browser));

async function openScreen(label: string | RegExp): Promise<Page> {
  const page = await openPage(browser, host.url, { now: NOW });
  await pageStarted(page);
  await railEntry(page, label).click();
  return page;
}

// The line under a labelled field: its hint, or the reading error in its place.
const hintOf = (_page: Page, field: Locator) => field.locator("xpath=ancestor::div[contains(@class, 'campo')][1]/span[contains(@class, 'campo-ayuda')]");

async function invoices(): Promise<Record<string, unknown>[]> {
  const r = await host.invoke<{ payloadType: string; payloadJson: string }[]>("list_received", { limit: 100 });
  return (r.value ?? []).filter((i) => i.payloadType === "invoice_capture").map((i) => JSON.parse(i.payloadJson));
}

describe("a date typed key by key", () => {
  it.each([
    ["2026-03-05", "2026-03-05"],
    ["05032026", "05/03/2026"],
    ["05/03/2026", "05/03/2026"],
    ["05-03-2026", "05-03-2026"],
  ])("%j stands as %j while typed and reads 05/03/2026 once left", async (keys, typed) => {
    const page = await openScreen("Sanción por extemporaneidad");
    const field = page.getByLabel("Fecha de vencimiento");
    await field.pressSequentially(keys);
    expect(await field.inputValue()).toBe(typed);
    expect(await field.getAttribute("aria-invalid")).toBeNull();
    await field.press("Tab");
    expect(await field.inputValue()).toBe("05/03/2026");
    await page.context().close();
  });
});

describe("an impossible date in an editor", () => {
  it("keeps the invoice editor from saving, with the message under the field, until the date is mended", async () => {
    const page = await openScreen(/^Facturas/);
    await page.getByRole("button", { name: "Nueva factura" }).click();
    const editor = page.getByRole("complementary", { name: "Factura" });
    const date = editor.getByLabel("Fecha", { exact: true });
    await date.fill("31/02/2026");
    await editor.getByLabel("Emisor", { exact: true }).fill("Ferretería Febrero");
    await editor.getByLabel("Subtotal", { exact: true }).fill("5.000");
    await editor.getByRole("button", { name: "Guardar factura" }).click();
    expect(await hintOf(page, date).innerText()).toBe(IMPOSSIBLE);
    expect(await date.getAttribute("aria-invalid")).toBe("true");
    expect(await editor.getByRole("alert").count()).toBe(0);
    // Sent with Enter while the text is still half a date: the message shows all the same.
    await date.fill("31/02/20");
    await date.press("Enter");
    expect(await hintOf(page, date).innerText()).toBe("No se reconoce el formato de la fecha. Usa AAAA-MM-DD o DD/MM/AAAA.");
    await new Promise((r) => setTimeout(r, 300));
    expect((await invoices()).filter((d) => JSON.stringify(d).includes("Ferretería Febrero"))).toEqual([]);
    expect(await editor.count()).toBe(1);

    await date.fill("28/02/2026");
    await editor.getByRole("button", { name: "Guardar factura" }).click();
    await expect.poll(() => editor.count()).toBe(0);
    const saved = (await invoices()).find((d) => JSON.stringify(d).includes("Ferretería Febrero"));
    expect(saved?.fields).toMatchObject({ issueDate: { value: "2026-02-28" } });
    await page.context().close();
  });

  it("keeps the agenda editor from saving the same way", async () => {
    const page = await openScreen(/^Agenda/);
    await page.getByRole("button", { name: "Nuevo evento" }).click();
    const editor = page.getByRole("complementary", { name: "Evento" });
    await editor.getByLabel("Título", { exact: true }).fill("Pago de febrero");
    const date = editor.getByLabel("Fecha", { exact: true });
    await date.fill("31/02/2026");
    await editor.getByRole("button", { name: "Guardar evento" }).click();
    expect(await hintOf(page, date).innerText()).toBe(IMPOSSIBLE);
    expect(await editor.getByRole("alert").count()).toBe(0);
    expect(await editor.count()).toBe(1);
    await page.context().close();
  });
});

describe("the records browser's date filter", () => {
  it("says under the filter why an impossible date filters nothing, and filters once mended", async () => {
    const page = await openScreen(/^Facturas/);
    const count = page.locator(".filtros-cuenta");
    await page.locator(".navegador tbody tr").first().waitFor();
    // One invoice of the store is dated in December; the others are of January and February.
    const all = await count.innerText();
    const total = Number(all.split(" de ")[1]);
    expect(all).toBe(`${total} de ${total}`);
    const hasta = page.getByLabel("Hasta", { exact: true });
    await hasta.fill("31/02/2026");
    const message = page.locator(".filtros .fecha-aviso");
    await expect.poll(() => message.innerText()).toBe(IMPOSSIBLE);
    expect(await message.isVisible()).toBe(true);
    expect(await hasta.getAttribute("aria-invalid")).toBe("true");
    expect(await hasta.getAttribute("aria-describedby")).toBe(await message.getAttribute("id"));
    expect(await count.innerText()).toBe(all);
    await hasta.fill("28/02/2026");
    await expect.poll(() => count.innerText()).toBe(`${total - 1} de ${total}`);
    expect(await message.count()).toBe(0);
    await page.context().close();
  });
});
