// The calendar sub-tab drawn by the real page code in Chromium, on a fixed day
// of Bogotá: the past rows hidden and counted, the star on a profile's
// municipality, the empty message, and the workbook saved through the test host.
import { existsSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { nextNotice, openPage } from "./support/browser";
import { bundleModules } from "./support/bundle";
import type { TestHost } from "./support/host";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";

let host: TestHost;
let browser: Browser;
let page: Page;

const calendarBundle = () => bundleModules(["screens/withholding/calendar_tab.tsx", "node_modules/preact/dist/preact.mjs"], "zundaCalendario");

beforeAll(async () => {
  const [stage, code] = await Promise.all([startHostAndBrowser(), calendarBundle()]);
  [host, browser] = stage;
  page = await openPage(browser, host.url, { now: "2026-03-05T15:00:00-05:00" });
  await page.addScriptTag({ content: code });
  await page.evaluate(() => {
    type BundleModule = { render(v: unknown, el: HTMLElement): void; h(c: unknown, p: unknown): unknown; MunicipalCalendar: unknown };
    const m = (window as unknown as { zundaCalendario: BundleModule }).zundaCalendario;
    document.body.innerHTML = '<div id="cal"></div>';
    m.render(m.h(m.MunicipalCalendar, { perfiles: [{
      id: "p", nombre: "P", documento: "", agenteRenta: "unknown", simple: "unknown", agenteIva: "unknown", agenteIca: "unknown",
      municipios: ["Medellín, Antioquia", "Leticia, Amazonas"], actividad: "",
    }] }), document.getElementById("cal")!);
  });
});
afterAll(() => stopHostAndBrowser(host, browser));

const filas = () => page.locator("#cal tbody tr");

describe("calendar sub-tab", () => {
  it("hides past dates and counts them, stars the profile's municipality and marks near dates", async () => {
    const checkbox = page.getByLabel(/Mostrar fechas ya vencidas/);
    await expect(checkbox.isChecked()).resolves.toBe(false);
    const etiqueta = await page.locator("#cal label", { has: checkbox }).innerText();
    const hidden = Number(/\((\d+) ocultas\)/.exec(etiqueta)?.[1]);
    expect(hidden).toBeGreaterThan(0);
    const shownCount = await filas().count();
    expect(shownCount + hidden).toBe(79);
    await expect(page.locator("#cal").innerText()).resolves.toContain(`${shownCount} fecha(s) · 79 leídas en total de 17 municipios.`);
    await expect(page.locator("#cal option", { hasText: "★ Medellín (19)" }).count()).resolves.toBe(1);
    const medellin = filas().filter({ hasText: "★ Medellín" }).filter({ hasText: "Bimestre 1" }).filter({ hasText: "ReteICA" });
    await expect(medellin.first().getAttribute("class")).resolves.toBe("ev-pronto");
    await expect(medellin.first().innerText()).resolves.toContain("Próxima");

    await checkbox.check();
    await expect(filas().count()).resolves.toBe(79);
    await expect(filas().filter({ hasText: "Funza" }).filter({ hasText: "AG2025" }).getAttribute("class")).resolves.toBe("ev-vencido");
    await checkbox.uncheck();
  });

  it("shows the empty message and disables the download when nothing matches", async () => {
    await page.getByLabel("Municipio").selectOption("05001");
    await page.getByLabel("Obligación").selectOption("ICA semestral");
    await expect(filas().count()).resolves.toBe(0);
    await expect(page.locator("#cal").innerText()).resolves.toContain("Ninguna fecha con estos filtros.");
    await expect(page.getByRole("button", { name: "Descargar Excel" }).isDisabled()).resolves.toBe(true);
    await page.getByLabel("Municipio").selectOption("47001");
    await page.getByLabel("Obligación").selectOption("");
    await expect(filas().count()).resolves.toBe(4);
    await expect(filas().filter({ hasText: "Sin fecha única" }).count()).resolves.toBe(4);
  });

  it("saves the visible rows as ZUNDA_Calendario_ICA in Downloads", async () => {
    const notice = nextNotice(page).then((n) => n.texto);
    await page.getByRole("button", { name: "Descargar Excel" }).click();
    await expect(notice).resolves.toBe("Excel guardado en Descargas: ZUNDA_Calendario_ICA_2026-03-05.xlsx");
    expect(existsSync(join(host.user.downloads, "ZUNDA_Calendario_ICA_2026-03-05.xlsx"))).toBe(true);
    expect(readdirSync(host.user.downloads)).toHaveLength(1);
  });
});
