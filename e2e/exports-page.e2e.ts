// What the real page writes and saves when the data it holds came from
// elsewhere: history texts that look like formulas, a negative half peso, an
// evening calculation in Bogotá (written at its stored UTC time), a snapshot
// whose answers do not read, and an invoice whose sender's clock runs ahead,
// deleted on the desktop.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { ejecutarReteIca } from "../apps/desktop/ui/municipal/ica_run";
import { filaHistorial } from "../apps/desktop/ui/withholding/history";
import { nextNotice, openPage, railEntry } from "./support/browser";
import type { TestHost } from "./support/host";
import { openpyxlRead } from "./support/openpyxl";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";

let host: TestHost;
let browser: Browser;
let page: Page;

const { snapshot } = ejecutarReteIca({
  fecha: "2026-12-15", fechaProcedencia: "user", municipio: "11001", concepto: "compra", baseTexto: "5.000.000",
  ciiu: "", agente: "yes", proveedor: {},
}, undefined, new Date("2026-12-15T21:27:35.000Z"));
const formulaRow = {
  ...filaHistorial(snapshot, { proveedor: "=HYPERLINK(\"http://127.0.0.1/\",\"ver\")", documento: "+57 300", nota: "@SUMA(1;2)" }, "h-formula"),
  baseMinor: -250,
};
const oddAnswers = {
  ...filaHistorial(snapshot, { proveedor: "Respuestas raras", nota: "-" }, "h-raro"),
  snapshotJson: JSON.stringify({ ...snapshot, respuestas: [null, 5, ...snapshot.respuestas] }),
};
const AHEAD = "2099-01-01T00:00:00.000Z";
const received = {
  id: "rcv-0123456789abcdef01234567-0", origin: "recibida", status: "analizada", updatedAt: AHEAD, paquete: "0123456789abcdef01234567",
  remitente: { nombre: "Ana", correo: "", huella: "0123456789abcdef" },
  fields: { issueDate: { value: "2026-12-01" }, issuerName: { value: "Reloj Adelantado SAS" }, total: { value: 1000 } },
};

beforeAll(async () => {
  [host, browser] = await startHostAndBrowser();
  for (const row of [formulaRow, oddAnswers]) {
    expect(await host.invoke("save_tax_snapshot", { rowJson: JSON.stringify(row) })).toEqual({ ok: true, value: true });
  }
  expect((await host.invoke("save_local_item", { payloadType: "invoice_capture", payloadJson: JSON.stringify(received), push: false })).ok).toBe(true);
  page = await openPage(browser, host.url, { now: "2026-12-15T18:00:00-05:00" });
});
afterAll(() => stopHostAndBrowser(host, browser));

describe("history exports from the real page", () => {
  it("shows the negative half peso rounded up, and writes a CSV no spreadsheet runs as formulas", async () => {
    await railEntry(page, "Historial tributario").click();
    const filas = page.locator(".hist-cuerpo table.tabla > tbody > tr");
    await expect.poll(() => filas.count()).toBe(2);
    await expect.poll(() => filas.filter({ hasText: "HYPERLINK" }).locator("td").nth(4).innerText()).toBe("$ -2");

    const text = nextNotice(page);
    await page.getByRole("button", { name: "Descargar CSV" }).click();
    await expect(text).resolves.toEqual({ texto: "CSV guardado en Descargas: ZUNDA_Historial_tributario_2026-12-15.csv", ruta: expect.any(String) });
    const lines = readFileSync(join(host.user.downloads, "ZUNDA_Historial_tributario_2026-12-15.csv"), "utf8").slice(1).split("\r\n");
    const formula = lines.find((l) => l.includes("HYPERLINK")) ?? "";
    const cells = formula.split(";");
    expect(cells[1]).toBe("2026-12-15 21:27:35");
    expect(formula).toContain(';"\'=HYPERLINK(""http://127.0.0.1/"",""ver"")";\'+57 300;-2;');
    expect(formula.endsWith(";\"'@SUMA(1;2)\"")).toBe(true);
    expect((lines.find((l) => l.includes("Respuestas raras")) ?? "").endsWith(";'-")).toBe(true);
  });

  it("saves the workbook although a stored snapshot holds answers that do not read", async () => {
    const text = nextNotice(page);
    await page.getByRole("button", { name: "Descargar Excel" }).click();
    await expect(text).resolves.toEqual({ texto: "Excel guardado en Descargas: ZUNDA_Historial_tributario_2026-12-15.xlsx", ruta: expect.any(String) });
    const path = join(host.user.downloads, "ZUNDA_Historial_tributario_2026-12-15.xlsx");
    const [historial, datos] = (await openpyxlRead([path]))[path].sheets;
    expect([historial.cached.B1, historial.cached.B2, historial.cached.B3]).toEqual(["Fecha de cálculo", "2026-12-15 21:27:35", "2026-12-15 21:27:35"]);
    expect([datos.name, datos.cached.B1, datos.cached.B2]).toEqual(["Datos usados", "Fecha de cálculo", "2026-12-15 21:27:35"]);
  });
});

describe("a received invoice stamped by a clock ahead", () => {
  it("is deleted on the desktop and stays deleted after a reload", async () => {
    await railEntry(page, /^Facturas/).click();
    await page.locator(".navegador").waitFor();
    const filas = page.locator(".navegador tbody tr");
    await expect.poll(() => filas.count()).toBe(1);
    await filas.first().click();
    const detalle = page.getByRole("complementary", { name: "Detalle" });
    await detalle.getByRole("button", { name: "Eliminar" }).click();
    await detalle.getByRole("button", { name: "Confirmar: eliminar" }).click();
    await page.getByRole("heading", { name: /Todavía no hay facturas/ }).waitFor();

    const items = await host.invoke<{ payloadJson: string }[]>("list_received", { limit: 100 });
    const stamps = (items.value ?? []).map((i) => JSON.parse(i.payloadJson) as { updatedAt: string; deleted?: boolean });
    expect(stamps.find((s) => s.deleted === true)?.updatedAt).toBe("2099-01-01T00:00:00.001Z");

    await page.reload();
    await railEntry(page, /^Facturas/).click();
    await page.getByRole("heading", { name: /Todavía no hay facturas/ }).waitFor();
  });
});
