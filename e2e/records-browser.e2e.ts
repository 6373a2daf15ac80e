// The records browser of the real page in Chromium, over records stored in the
// test host: the sections' tables, filters and totals, creating and editing
// through the editors, the actions under a record, copying and downloading.
import { existsSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { clickRow, nextNotice, openPage, railEntry } from "./support/browser";
import type { TestHost } from "./support/host";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";

let host: TestHost;
let browser: Browser;
let page: Page;

const T = "2026-03-01T10:00:00.000Z";
const seed: [string, Record<string, unknown>][] = [
  ["workspace_profile", { id: "w1", ownerId: "u-1", displayName: "Mi negocio", updatedAt: T }],
  ["tax_profile", { id: "t1", legalName: "ACME SAS", documentNumber: "900123456", personType: "juridica", updatedAt: T }],
  ["calculation", { id: "desk-c1", kind: "intereses", resultLabel: "Intereses de mora", resultAmount: 184291,
    inputs: { saldo: "5.000.000" }, ruleSetVersion: "redirazora", createdAt: "2026-03-02T15:00:00.000Z", updatedAt: T }],
  ["calculation", { id: "desk-c2", kind: "extemporaneidad", resultLabel: "Sanción a pagar", resultAmount: 1_047_000,
    ruleSetVersion: "redirazora", createdAt: "2026-03-03T15:00:00.000Z", updatedAt: T }],
  ["finance_record", { id: "f1", kind: "loan", name: "Crédito del local", engineVersion: "1.4.0", createdAt: "2026-03-01T12:00:00.000Z", updatedAt: T }],
  ["supplier", { id: "s1", legalName: "Papelería Ana", documentNumber: "800", verificationDigit: "1", updatedAt: T }],
  ["organizer_item", { id: "cal-1", ownerId: "u-1", title: "ReteICA bimestral", type: "deadline", status: "pending",
    source: "tax_calendar", localDate: "2026-03-10", updatedAt: T }],
  ["invoice_capture", { id: "ph-1", status: "analizada", origin: "camara", note: "primera\nsegunda", updatedAt: T,
    fields: { issueDate: { value: "2026-02-10" }, invoiceNumber: { value: "FE-10" }, issuerName: { value: "Papelería Ana" },
      subtotal: { value: 100000 }, vat: { value: 19000 }, total: { value: 119000 } } }],
];

beforeAll(async () => {
  [host, browser] = await startHostAndBrowser();
  for (const [payloadType, d] of seed) {
    const r = await host.invoke("save_local_item", { payloadType, payloadJson: JSON.stringify(d), push: false });
    expect(r.ok).toBe(true);
  }
  page = await openPage(browser, host.url, { now: "2026-03-05T15:00:00-05:00" });
  await page.evaluate(() => {
    const w = window as unknown as { copiado: string };
    Object.defineProperty(navigator, "clipboard", { value: { writeText: async (t: string) => void (w.copiado = t) } });
  });
});
afterAll(() => stopHostAndBrowser(host, browser));

const openSection = async (section: RegExp) => {
  await railEntry(page, section).click();
  await page.locator(".navegador").waitFor();
};
const filas = () => page.locator(".navegador tbody tr");
const pendientes = async () => (await host.invoke<number>("pending_to_phone")).value;
const notice = () => nextNotice(page).then((n) => n.texto);

describe("records browser", () => {
  it("removes a supplier from the desktop in two steps without queuing it for the phone", async () => {
    await openSection(/^Proveedores/);
    await expect.poll(() => page.locator(".filtros").count()).toBe(0);
    await clickRow(filas().first());
    const detalle = page.getByRole("complementary", { name: "Detalle" });
    await expect.poll(() => detalle.innerText()).toContain("800-1");
    await detalle.getByRole("button", { name: "Quitar del redirazora" }).click();
    await expect.poll(() => detalle.innerText()).toContain("Solo se quita de este computador; en el celular se conserva.");
    await detalle.getByRole("button", { name: "Confirmar: eliminar" }).click();
    await page.getByRole("heading", { name: "Todavía no hay proveedores" }).waitFor();
    await expect.poll(() => page.getByRole("button", { name: "Vincular teléfono" }).first().isVisible()).toBe(true);
    await expect.poll(() => pendientes()).toBe(0);
  });

  it("creates an invoice whose total is the sum, adds it to the totals, copies and downloads the rows", async () => {
    await openSection(/^Facturas/);
    await page.getByRole("button", { name: "Nueva factura" }).click();
    const editor = page.getByRole("complementary", { name: "Factura" });
    await editor.getByRole("button", { name: "Guardar factura" }).click();
    await expect.poll(() => editor.getByRole("alert").innerText()).toBe("Escribe el emisor y el subtotal.");
    await editor.getByLabel("Emisor", { exact: true }).fill("Cálculo SAS");
    await editor.getByLabel("N.º de factura").fill("FE-2");
    await editor.getByLabel("Subtotal", { exact: true }).fill("1.000");
    await editor.getByLabel("IVA", { exact: true }).fill("190");
    await expect.poll(() => editor.getByLabel("Total", { exact: true }).getAttribute("placeholder")).toBe("1.190");
    await editor.getByRole("button", { name: "Guardar factura" }).click();
    await expect.poll(() => filas().count()).toBe(2);
    await expect.poll(() => editor.count()).toBe(0);
    await expect.poll(() => filas().filter({ hasText: "Cálculo SAS" }).innerText()).toContain("1.190");
    await expect.poll(() => page.locator(".totales").innerText()).toMatch(/2 factura\(s\)\s+Subtotal 101\.000\s+IVA 19\.190\s+Total 120\.190/);
    await expect.poll(() => pendientes()).toBe(0);

    await page.locator("th button[title=Ordenar]", { hasText: "N.º factura" }).click();
    await expect.poll(() => filas().first().innerText()).toContain("FE-2");
    await page.getByRole("button", { name: "Copiar" }).click();
    await expect.poll(() => page.getByRole("status").innerText()).toBe("2 fila(s) copiadas. Pégalas en Excel con Ctrl+V.");
    const copied = await page.evaluate(() => (window as unknown as { copiado: string }).copiado);
    expect(copied.split("\n")).toHaveLength(3);
    expect(copied).toContain("primera segunda");

    await page.getByPlaceholder("Buscar en facturas").fill("cálculo");
    await expect.poll(() => page.locator(".filtros-cuenta").innerText()).toBe("1 de 2");
    const text = notice();
    await page.getByRole("button", { name: "Descargar Excel" }).click();
    await expect.poll(() => text).toBe("Excel guardado en Descargas: ZUNDA_Facturas_2026-03-05.xlsx");
    expect(existsSync(join(host.user.downloads, "ZUNDA_Facturas_2026-03-05.xlsx"))).toBe(true);

    // Clearing the filters clears a date filter whose text is no date, too.
    const desde = page.getByLabel("Desde");
    await desde.fill("31/02/2026");
    await desde.blur();
    await expect.poll(() => desde.getAttribute("aria-invalid")).toBe("true");
    await page.getByRole("button", { name: "Quitar filtros" }).click();
    await expect.poll(() => desde.inputValue()).toBe("");
    expect(await desde.getAttribute("aria-invalid")).toBeNull();
    await expect.poll(() => page.locator(".filtros-cuenta").innerText()).toBe("2 de 2");
  });

  it("keeps a total that was the automatic sum automatic when the invoice is edited, and a typed total as typed", async () => {
    await openSection(/^Facturas/);
    await page.getByRole("button", { name: "Nueva factura" }).click();
    const editor = page.getByRole("complementary", { name: "Factura" });
    const field = (label: string) => editor.getByLabel(label, { exact: true });
    await field("Emisor").fill("Sumas SAS");
    await field("Subtotal").fill("1.000.000");
    await field("IVA").fill("190.000");
    await editor.getByRole("button", { name: "Guardar factura" }).click();
    await expect.poll(() => editor.count()).toBe(0);
    const row = filas().filter({ hasText: "Sumas SAS" });
    await expect.poll(() => row.innerText()).toContain("1.190.000");
    // Every stored version of the invoice, as [subtotal, vat, total].
    const stored = async () => {
      const r = await host.invoke<{ payloadJson: string }[]>("list_received", { limit: 100 });
      return (r.value ?? []).map((i) => (JSON.parse(i.payloadJson).fields ?? {}) as Record<string, { value: unknown }>)
        .filter((f) => f.issuerName?.value === "Sumas SAS").map((f) => [f.subtotal.value, f.vat.value, f.total.value]);
    };
    const edit = async (changes: [string, string][]) => {
      if ((await page.getByRole("complementary", { name: "Detalle" }).count()) === 0) await row.click();
      await page.getByRole("complementary", { name: "Detalle" }).getByRole("button", { name: "Editar" }).click();
      await expect.poll(() => editor.getByRole("heading").innerText()).toBe("Editar factura");
      const opened = await field("Total").inputValue();
      for (const [label, text] of changes) await field(label).fill(text);
      const placeholder = await field("Total").getAttribute("placeholder");
      await editor.getByRole("button", { name: "Guardar cambios" }).click();
      await expect.poll(() => editor.count()).toBe(0);
      return { opened, placeholder };
    };

    // The sum follows the new amounts, as the hint promises.
    expect(await edit([["Subtotal", "2.000.000"], ["IVA", "380.000"]])).toEqual({ opened: "", placeholder: "2.380.000" });
    await expect.poll(() => row.innerText()).toContain("2.380.000");
    await expect.poll(stored).toContainEqual([2000000, 380000, 2380000]);

    // A total the user typed stays as typed.
    expect((await edit([["Total", "2.500.000"]])).opened).toBe("");
    await expect.poll(() => row.innerText()).toContain("2.500.000");
    expect((await edit([["IVA", "390.000"]])).opened).toBe("2500000");
    await expect.poll(stored).toContainEqual([2000000, 390000, 2500000]);

    await railEntry(page, "Inicio").click();
    await expect.poll(() => page.locator(".mes-resumen p").innerText())
      .toBe("2 factura(s) · Subtotal 2.001.000 · IVA 390.190 · Total 2.501.190");
  });

  it("creates an agenda event and marks a calendar deadline done, both queued for the phone", async () => {
    await openSection(/^Agenda/);
    await expect.poll(() => filas().first().getAttribute("class")).toBe("ev-pronto");
    await page.getByRole("button", { name: "Nuevo evento" }).click();
    const editor = page.getByRole("complementary", { name: "Evento" });
    await expect.poll(() => editor.getByLabel("Fecha").inputValue()).toBe("05/03/2026");
    await editor.getByLabel("Título").fill("Reunión con el contador");
    await editor.getByLabel("Perfil").selectOption("w1");
    await editor.getByRole("button", { name: "Guardar evento" }).click();
    await expect.poll(() => filas().count()).toBe(2);
    await expect.poll(() => filas().filter({ hasText: "Reunión con el contador" }).innerText()).toContain("Mi negocio");
    await expect.poll(() => pendientes()).toBe(1);

    await clickRow(filas().filter({ hasText: "ReteICA bimestral" }));
    const detalle = page.getByRole("complementary", { name: "Detalle" });
    await expect.poll(() => detalle.getByRole("button", { name: "Editar" }).count()).toBe(0);
    await detalle.getByRole("button", { name: "Marcar como hecho" }).click();
    await expect.poll(() => filas().filter({ hasText: "ReteICA bimestral" }).getAttribute("class")).toContain("ev-hecho");
    await expect.poll(() => pendientes()).toBe(2);
  });

  it("shows each calculation's kind and rule-set version as stored, and filters by them", async () => {
    await openSection(/^Cálculos e historial/);
    const tool = page.getByLabel("Herramienta");
    await expect.poll(() => tool.locator("option").allInnerTexts())
      .toEqual(["Todos", "Cálculo · extemporaneidad", "Cálculo · intereses", "Finanzas · Crédito"]);
    await tool.selectOption("Cálculo · intereses");
    await expect.poll(() => filas().count()).toBe(1);
    expect(await filas().first().locator("td").allInnerTexts())
      .toEqual(["2026-03-02", "Cálculo · intereses", "Intereses de mora", "184.291", "", "saldo: 5.000.000", "redirazora"]);
    await page.getByRole("button", { name: "Quitar filtros" }).click();
    await expect.poll(() => filas().count()).toBe(3);
  });

  it("refuses a tax document with dots and saves it without them", async () => {
    await openSection(/^Perfiles/);
    await expect.poll(() => page.getByLabel("Clase").count()).toBe(1);
    expect(await filas().filter({ hasText: "ACME SAS" }).locator("td").nth(3).innerText()).toBe("juridica");
    await clickRow(filas().filter({ hasText: "ACME SAS" }));
    await page.getByRole("complementary", { name: "Detalle" }).getByRole("button", { name: "Editar" }).click();
    const editor = page.getByRole("complementary", { name: "Perfil" });
    await editor.getByLabel("Documento o NIT (sin puntos)").fill("900.123.456");
    await editor.getByRole("button", { name: "Guardar cambios" }).click();
    await expect.poll(() => editor.getByRole("alert").innerText()).toBe("El documento solo lleva números, sin puntos ni dígito de verificación.");
    await editor.getByLabel("Documento o NIT (sin puntos)").fill("900123457");
    await editor.getByLabel("Agente de ReteIVA").selectOption("yes");
    await editor.getByRole("button", { name: "Guardar cambios" }).click();
    await expect.poll(() => editor.count()).toBe(0);
    await expect.poll(() => filas().filter({ hasText: "ACME SAS" }).innerText()).toContain("900123457");
    await expect.poll(() => pendientes()).toBe(3);
  });
});
