// The withholding view drawn by the real page code in Chromium against the test
// host's store: amounts typed as whole pesos, results saved to the history and
// listed back, the ReteICA tab with a profile's municipalities, the history's
// filters, totals, exports and deletion in two presses.
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { clickRow, launchBrowser, nextNotice, openPage } from "./support/browser";
import { bundleModules } from "./support/bundle";
import { startTestHost, type TestHost } from "./support/host";

let host: TestHost;
let browser: Browser;
let page: Page;

const perfil = {
  id: "tax_profile:p1", tipo: "tax_profile", recibido: "2026-03-01T00:00:00Z",
  d: {
    id: "p1", legalName: "Mi Empresa SAS", documentNumber: "900111222",
    withholdingRoles: { incomeTaxAgent: "yes", vatWithholdingAgent: "unknown", icaWithholdingAgent: "unknown" },
    municipalities: [{ name: "Medellín", department: "Antioquia" }, { name: "Leticia", department: "Amazonas" }],
  },
};

beforeAll(async () => {
  const code = bundleModules(
    ["screens/withholding/withholding_view.tsx", "base/commands.ts", "node_modules/preact/dist/preact.mjs"], "zundaRetenciones",
  );
  const [h, b, c] = await Promise.all([startTestHost(), launchBrowser(), code]);
  host = h;
  browser = b;
  page = await openPage(browser, host.url, { now: "2026-03-05T15:00:00-05:00" });
  await page.addScriptTag({ content: c });
  await page.evaluate((p) => {
    type BundleModule = {
      render(v: unknown, el: HTMLElement): void; h(c: unknown, p: unknown): unknown; WithholdingView: unknown;
      listTaxHistory(): Promise<unknown[]>;
    };
    const m = (window as unknown as { zundaRetenciones: BundleModule }).zundaRetenciones;
    document.body.innerHTML = '<div id="ret"></div>';
    const w = window as unknown as { inicial: string; dibujar(): Promise<void> };
    w.inicial = "retefuente";
    w.dibujar = async () => {
      const historial = await m.listTaxHistory();
      m.render(m.h(m.WithholdingView, { inicial: w.inicial, perfiles: [p], proveedores: [], historial, recargar: () => void w.dibujar() }),
        document.getElementById("ret")!);
    };
    window.addEventListener("zunda:tributario", () => void w.dibujar());
    return w.dibujar();
  }, perfil);
});
afterAll(async () => {
  await browser?.close();
  await host?.stop();
});

const view = () => page.locator("#ret");
const pestana = (nombre: string | RegExp) => page.getByRole("tab", { name: nombre });
const save = () => page.getByRole("button", { name: /Guardad?o? en el historial|Guardar en el historial/ });

describe("withholding calculators", () => {
  it("keeps whole pesos in the base, saves a ReteFuente result and re-enables saving only on a real edit", async () => {
    await expect.poll(() => pestana("ReteFuente").getAttribute("aria-selected")).toBe("true");
    const base = page.getByLabel("Base (antes de IVA)");
    await expect.poll(() => page.locator(".ret-tarjeta").innerText()).toBe("Escribe la base para calcular");
    await expect.poll(() => page.locator(".ret-tarjeta.problema").count()).toBe(0);
    // Centavos are refused, never folded into the digits.
    // Typed key by key: the field groups the digits as they come, and keeps the decimal part as typed.
    for (const [withCentavos, seen] of [["1.500.000,75", "1.500.000,75"], ["1500000.5", "1.500.000.5"]]) {
      await base.fill("");
      await base.pressSequentially(withCentavos);
      await expect.poll(() => base.inputValue()).toBe(seen);
      await expect.poll(() => view().innerText()).toContain("Escribe la base en pesos enteros, sin centavos.");
      await expect.poll(() => save().count()).toBe(0);
      await expect.poll(() => page.locator(".ret-tarjeta").innerText()).toBe("Escribe la base para calcular");
    }
    await base.fill("");
    await base.pressSequentially("1.500.000");
    await expect.poll(() => base.inputValue()).toBe("1.500.000");
    await expect.poll(() => view().innerText()).not.toContain("sin centavos");
    await page.getByLabel("Proveedor", { exact: true }).fill("Panadería Sol");
    await page.getByLabel("NIT o documento del proveedor").fill("800.123.456");
    await page.getByLabel("Nota para el historial").fill("factura 12; pagada");
    await save().click();
    await expect.poll(() => pestana("Historial (1)").count()).toBe(1);
    await expect.poll(() => save().innerText()).toBe("Guardado en el historial");
    await expect.poll(() => save().isDisabled()).toBe(true);
    await page.getByLabel("Proveedor", { exact: true }).fill("Panadería Sol y Luna");
    await expect.poll(() => save().isDisabled()).toBe(true);
    await base.fill("2.000.000");
    await expect.poll(() => save().innerText()).toBe("Guardar en el historial");
    await expect.poll(() => save().isDisabled()).toBe(false);
  });

  it("calculates ReteIVA on the VAT, saves it, and starts again from the initial form after leaving the tab", async () => {
    await pestana("ReteIVA").click();
    await expect.poll(() => page.locator("#ret option", { hasText: "Sin perfil · respondo aquí" }).count()).toBe(1);
    await page.getByLabel("¿El pagador es agente de retención de IVA?").selectOption("yes");
    await page.getByLabel("Supuesto de la operación").selectOption("general");
    await page.getByLabel("IVA de la operación").pressSequentially("100000");
    await expect.poll(() => page.locator(".ret-tarjeta .ret-grande").innerText()).toBe("$ 15.000");
    await expect.poll(() => page.locator(".ret-tarjeta").innerText()).toContain("15 %");
    await save().click();
    await expect.poll(() => pestana("Historial (2)").count()).toBe(1);
    await pestana("ReteICA").click();
    await pestana("ReteIVA").click();
    await expect.poll(() => page.getByLabel("Supuesto de la operación").inputValue()).toBe("");
    await expect.poll(() => page.getByLabel("Fecha del pago o abono en cuenta").inputValue()).toBe("05/03/2026");
  });

  it("shows ReteICA as not determined for a profile's loaded municipality and never offers to save it", async () => {
    await pestana("ReteICA").click();
    await expect.poll(() => page.locator(".ret-tarjeta").innerText()).toBe("Escribe la base para calcular");
    await expect.poll(() => page.locator(".ret-tarjeta.problema").count()).toBe(0);
    await page.getByLabel("Base del pago (antes de IVA)").pressSequentially("2000000");
    await expect.poll(() => page.locator(".ret-tarjeta").innerText()).toContain("Falta el municipio");
    await expect.poll(() => page.locator(".ret-ica").count()).toBe(0);
    await expect.poll(() => view().innerText()).toContain("Esta pantalla solo guarda en el historial los cálculos que llegan a un importe.");
    await page.getByLabel("Perfil que paga").selectOption("p1");
    await expect.poll(() => page.getByLabel("Municipio donde se causa el impuesto").inputValue()).toBe("05001");
    await expect.poll(() => view().innerText()).toContain(
      "Sugerido del perfil. El perfil declara Leticia, Amazonas: ZUNDA todavía no lo tiene cargado. Este municipio aún no se puede calcular.",
    );
    await expect.poll(() => page.locator(".ret-tarjeta .ret-grande").innerText()).toBe("ReteICA: No determinada");
    await expect.poll(() => page.locator(".ret-ica details").first().getAttribute("open")).toBe("");
    // The panel says once, first, that the municipal research is pending.
    await expect.poll(() => page.locator(".ret-ica > :first-child").innerText()).toContain("La investigación de las normas municipales de ICA está pendiente.");
    await expect.poll(() => page.locator(".ret-ica").getByText("está pendiente", { exact: false }).count()).toBe(1);
    await expect.poll(() => save().count()).toBe(0);
  });
});

describe("tax history", () => {
  const filas = () => page.locator(".hist-cuerpo table.tabla > tbody > tr");

  it("lists, filters, totals and exports the saved rows", async () => {
    await page.evaluate(() => {
      const w = window as unknown as { inicial: string; dibujar(): Promise<void> };
      w.inicial = "historial";
      return w.dibujar();
    });
    await expect.poll(() => pestana("Historial (2)").getAttribute("aria-selected")).toBe("true");
    await expect.poll(() => filas().count()).toBe(2);
    await expect.poll(() => page.getByRole("status").innerText()).toContain("$ 15.000");
    await page.getByPlaceholder("Buscar proveedor, NIT, concepto o nota").fill("PANADERÍA");
    await expect.poll(() => filas().count()).toBe(1);
    await page.getByPlaceholder("Buscar proveedor, NIT, concepto o nota").fill("panaderia");
    await expect.poll(() => view().innerText()).toContain("Ningún resultado con estos filtros.");
    await expect.poll(() => page.getByRole("button", { name: "Descargar CSV" }).isDisabled()).toBe(true);
    await page.getByPlaceholder("Buscar proveedor, NIT, concepto o nota").fill("");
    await page.getByLabel("Tributo").selectOption("reteica");
    await expect.poll(() => page.getByRole("status").innerText()).toContain("Retenido en lo filtrado $ 0");
    await page.getByLabel("Tributo").selectOption("");

    const notice = () => nextNotice(page).then((n) => n.texto);
    let text = notice();
    await page.getByRole("button", { name: "Descargar CSV" }).click();
    await expect(text).resolves.toBe("CSV guardado en Descargas: ZUNDA_Historial_tributario_2026-03-05.csv");
    const csv = readFileSync(join(host.user.downloads, "ZUNDA_Historial_tributario_2026-03-05.csv"));
    expect([...csv.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    const lines = csv.toString("utf8").slice(1).split("\r\n");
    expect(lines).toHaveLength(4);
    expect(lines.some((l) => l.endsWith(';"factura 12; pagada"'))).toBe(true);
    text = notice();
    await page.getByRole("button", { name: "Descargar Excel" }).click();
    await expect(text).resolves.toBe("Excel guardado en Descargas: ZUNDA_Historial_tributario_2026-03-05.xlsx");
    expect(readdirSync(host.user.downloads).sort()).toEqual([
      "ZUNDA_Historial_tributario_2026-03-05.csv", "ZUNDA_Historial_tributario_2026-03-05.xlsx",
    ]);
  });

  it("shows a row's frozen result and removes it on the second press", async () => {
    await clickRow(filas().filter({ hasText: "Panadería Sol" }));
    const detalle = page.locator(".hist-detalle");
    await expect.poll(() => detalle.innerText()).toContain("Nota: factura 12; pagada");
    await expect.poll(() => detalle.innerText()).toContain("Es una fotografía del cálculo de ese día: no se recalcula.");
    await page.getByRole("button", { name: "Quitar del historial" }).click();
    await expect.poll(() => filas().count()).toBe(2);
    await page.getByRole("button", { name: "Confirmar: quitar del historial" }).click();
    await expect.poll(() => filas().count()).toBe(1);
    await expect.poll(() => detalle.count()).toBe(0);
    await expect.poll(() => pestana("Historial (1)").count()).toBe(1);
  });
});

describe("a row saved by a newer version", () => {
  it("lists and opens with the notice instead of its result", async () => {
    const row = {
      id: "00000000-0000-4000-8000-000000000001", tributo: "retefuente", operationDate: "2026-02-01", calculatedAt: "2026-02-01T10:00:00.000Z",
      concept: "Servicios", baseMinor: 100000000, rate: 0.04, amountMinor: 4000000, state: "PRODUCTIVE_VERIFIED", blocked: false,
      ruleset: null, rulesetVersion: null, profileId: null, profileName: null, supplierName: "Futuro SAS", supplierDocument: null, note: null,
      snapshotJson: JSON.stringify({ snapshotVersion: 3, tributo: "retefuente" }),
    };
    await expect(host.invoke("save_tax_snapshot", { rowJson: JSON.stringify(row) })).resolves.toMatchObject({ ok: true });
    await page.evaluate(() => window.dispatchEvent(new Event("zunda:tributario")));
    const line = page.locator(".hist-cuerpo table.tabla > tbody > tr", { hasText: "Futuro SAS" });
    await expect.poll(() => line.innerText()).toContain("$ 1.000.000");
    await line.click();
    await expect.poll(() => page.locator(".hist-detalle").innerText()).toContain(
      "Este registro se guardó con una versión más reciente de ZUNDA o está dañado. Actualiza el programa para verlo; no se modificó.",
    );
  });
});
