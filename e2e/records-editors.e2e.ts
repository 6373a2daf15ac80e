// The records browser from an empty store: the invoice editor over the empty
// table, "Nuevo evento" waiting for an owner id, a refused save that keeps the
// form as typed, and a clipboard that refuses the copy.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { openPage, pageStarted, railEntry } from "./support/browser";
import type { TestHost } from "./support/host";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";

let host: TestHost;
let browser: Browser;
let page: Page;

beforeAll(async () => {
  [host, browser] = await startHostAndBrowser();
  page = await openPage(browser, host.url, { now: "2026-03-05T15:00:00-05:00" });
  await pageStarted(page);
});
afterAll(() => stopHostAndBrowser(host, browser));

const openSection = async (section: RegExp) => {
  await railEntry(page, section).click();
  await page.locator(".navegador").waitFor();
};

describe("records browser from an empty store", () => {
  it("opens the invoice editor beside the empty table, and closing it brings the empty state back", async () => {
    await openSection(/^Facturas/);
    await page.getByRole("heading", { name: "Todavía no hay facturas" }).waitFor();
    await page.getByRole("button", { name: "Nueva factura" }).click();
    await expect.poll(() => page.locator(".navegador").innerText()).toContain("Ningún resultado con estos filtros.");
    await expect.poll(() => page.locator(".vacio").count()).toBe(0);
    const editor = page.getByRole("complementary", { name: "Factura" });
    await expect.poll(() => editor.getByRole("heading").innerText()).toBe("Nueva factura");
    await expect.poll(() => page.evaluate(() => document.activeElement?.closest("label")?.innerText ?? "")).toContain("Emisor");
    await editor.getByRole("button", { name: "Cerrar" }).click();
    await page.getByRole("heading", { name: "Todavía no hay facturas" }).waitFor();
  });

  it("shows a refused save's text unchanged and keeps what was typed", async () => {
    await page.route("**/invoke", async (route) => {
      const { cmd } = JSON.parse(route.request().postData() ?? "{}") as { cmd: string };
      if (cmd !== "save_local_item") return route.continue();
      return route.fulfill({ contentType: "application/json", body: JSON.stringify({ ok: false, error: "payloadType no soportado" }) });
    });
    await page.getByRole("button", { name: "Nueva factura" }).click();
    const editor = page.getByRole("complementary", { name: "Factura" });
    await editor.getByLabel("Emisor", { exact: true }).fill("Ferretería");
    await editor.getByLabel("Subtotal", { exact: true }).fill("5.000");
    await editor.getByRole("button", { name: "Guardar factura" }).click();
    await expect.poll(() => editor.getByRole("alert").innerText()).toBe("payloadType no soportado");
    await expect.poll(() => editor.getByLabel("Emisor", { exact: true }).inputValue()).toBe("Ferretería");
    await page.unroute("**/invoke");
    await editor.getByRole("button", { name: "Guardar factura" }).click();
    await expect.poll(() => page.locator(".navegador tbody tr").count()).toBe(1);
    await expect.poll(() => editor.count()).toBe(0);
  });

  it("says so when the clipboard refuses the copy", async () => {
    await page.evaluate(() => {
      Object.defineProperty(navigator, "clipboard", { configurable: true, value: { writeText: () => Promise.reject(new Error("no")) } });
    });
    await page.getByRole("button", { name: "Copiar" }).click();
    await expect.poll(() => page.getByRole("status").innerText()).toBe("No se pudo copiar al portapapeles.");
  });

  it("keeps 'Nuevo evento' disabled until some received item carries an owner id", async () => {
    await openSection(/^Agenda/);
    const created = page.getByRole("button", { name: "Nuevo evento" });
    await expect.poll(() => created.isDisabled()).toBe(true);
    await expect.poll(() => created.getAttribute("title")).toBe("Vincula tu teléfono una vez para poder crear eventos");
    const r = await host.invoke("save_local_item", {
      payloadType: "workspace_profile", payloadJson: JSON.stringify({ id: "w1", ownerId: "u-1", displayName: "Casa" }), push: false,
    });
    expect(r.ok).toBe(true);
    await page.getByRole("button", { name: "Actualizar" }).click();
    await expect.poll(() => created.isDisabled()).toBe(false);
    await created.click();
    const editor = page.getByRole("complementary", { name: "Evento" });
    await editor.getByRole("button", { name: "Guardar evento" }).click();
    await expect.poll(() => editor.getByRole("alert").innerText()).toBe("Escribe un título y una fecha.");
  });
});
