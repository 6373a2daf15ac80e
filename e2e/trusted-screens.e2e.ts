// What an accountant meets on the screens at the two window sizes, measured on
// the real page: the rail's footer in view, the history's amount columns at hand
// (pinned where they fit beside what names a row) and the calendar's due dates
// visible without scrolling, a visible scrollbar wherever a table scrolls
// sideways, and every button readable at rest.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Locator, Page } from "playwright-core";
import { clickRow, openPage, railEntry, pageStarted } from "./support/browser";
import type { TestHost } from "./support/host";
import { fillInvoices } from "./support/invoices";
import { repoRoot } from "./support/paths";
import { ejecutarPagoExterior, ejecutarReteIva, ejecutarRetefuente } from "../apps/desktop/ui/withholding/run";
import { filaHistorial } from "../apps/desktop/ui/withholding/history";
import { crearSeleccion } from "../apps/desktop/ui/withholding/retefuente_concepts";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";

const SHOTS = join(repoRoot, "build", "e2e-shots");
const NOW = "2026-08-21T10:30:00-05:00";
const SIZES = [{ width: 1280, height: 800 }, { width: 960, height: 640 }] as const;

let host: TestHost;
let browser: Browser;

beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  [host, browser] = await startHostAndBrowser({ scrollbars: true });
  const now = new Date("2026-08-20T20:27:35.000Z");
  const retefuente = ejecutarRetefuente({
    fecha: "2026-08-20", fechaProcedencia: "user", baseTexto: "148.750.000",
    respuestas: { payerIsSimple: "no", payerIsIncomeWithholdingAgent: "yes", supplierSubjectToSpecialSelfWithholding365: "no" },
    seleccion: crearSeleccion("servicios", "general"),
  }, { ahora: now }).snapshot;
  const reteiva = ejecutarReteIva(
    { fecha: "2026-08-19", fechaProcedencia: "user", supuesto: "general", ivaTexto: "28.262.500", agente: "yes" }, undefined, now,
  ).snapshot;
  const exterior = ejecutarPagoExterior({
    fecha: "2026-08-18", fechaProcedencia: "user", tratamiento: "con_convenio", concepto: "", paisCode: "PE",
    tarifaPorcentaje: "10", articulo: "art. 12", noCooperante: "unknown", baseTexto: "312.400.000",
  }, now).snapshot;
  const filas = [
    filaHistorial(retefuente, { proveedor: "Distribuidora de Alimentos del Caribe S.A.S.", documento: "900.765.432-1", nota: "factura FE-20931" }),
    filaHistorial(reteiva, { proveedor: "Transportes y Logística Andina Ltda." }),
    filaHistorial(exterior, { proveedor: "Consultores Internacionales del Pacífico S.A.C." }),
  ];
  for (const row of filas) await host.invoke("save_tax_snapshot", { rowJson: JSON.stringify(row) });
});

afterAll(() => stopHostAndBrowser(host, browser));

async function open(size: { width: number; height: number }): Promise<Page> {
  const page = await openPage(browser, host.url, { now: NOW, viewport: size });
  await pageStarted(page);
  return page;
}

const shot = (page: Page, name: string, size: { width: number }) =>
  page.screenshot({ path: join(SHOTS, `${name}-${size.width}.png`) });

// Whether the element lies whole inside its scrolling box and the window.
function wholeInView(el: Locator): Promise<boolean> {
  return el.evaluate((e) => {
    const r = e.getBoundingClientRect();
    let box: Element | null = e.parentElement;
    while (box && !(box.scrollWidth > box.clientWidth && getComputedStyle(box).overflowX !== "visible")) box = box.parentElement;
    const right = box ? box.getBoundingClientRect().left + box.clientLeft + box.clientWidth : window.innerWidth;
    const bottom = box ? box.getBoundingClientRect().top + box.clientTop + box.clientHeight : window.innerHeight;
    return r.width > 0 && r.left >= 0 && r.right <= Math.min(right, window.innerWidth) + 0.5 && r.top >= 0
      && r.bottom <= Math.min(bottom, window.innerHeight) + 0.5;
  });
}

// Every box that scrolls sideways keeps a scrollbar of its own on screen.
function hiddenSideScrollbars(page: Page): Promise<string[]> {
  return page.evaluate(() => [...document.querySelectorAll(".hoja *")].filter((e) => {
    const s = getComputedStyle(e);
    if (!(s.overflowX === "auto" || s.overflowX === "scroll") || e.scrollWidth <= e.clientWidth + 1) return false;
    return (e as HTMLElement).offsetHeight - e.clientHeight - parseFloat(s.borderTopWidth) - parseFloat(s.borderBottomWidth) < 8;
  }).map((e) => e.className));
}

const header = (page: Page, text: string) => page.locator("thead th", { hasText: new RegExp(`^${text}$`) });

describe.each(SIZES)("at %o", (size) => {
  it("keeps the rail's footer in view, the entries scrolling above it", async () => {
    const page = await open(size);
    await shot(page, "trust-home", size);
    for (const el of [page.locator(".riel-pie .enlace"), page.getByRole("button", { name: "Actualizar" }),
      page.getByRole("button", { name: /Vincular teléfono|Ver código|Vincular otro teléfono/ }), page.locator(".riel .version")]) {
      expect(await wholeInView(el)).toBe(true);
    }
    // The last entry is reached by scrolling the list, not the page.
    const last = page.locator(".riel .entrada").last();
    await last.scrollIntoViewIfNeeded();
    expect(await wholeInView(last)).toBe(true);
    expect(await wholeInView(page.getByRole("button", { name: "Actualizar" }))).toBe(true);
    await page.close();
  });

  // The amounts pin only where the box holds them beside the columns that name a row;
  // elsewhere the row's own columns come first and the amounts lie a sideways scroll away.
  it("shows the history's amount and result columns at the table's start where they fit beside what names a row, else by scrolling, detail open too", async () => {
    const page = await open(size);
    await railEntry(page, "Historial tributario").click();
    const box = page.locator(".hist-cuerpo > .tabla-caja");
    await box.locator("tbody tr").first().waitFor();
    for (const detail of [false, true]) {
      if (detail) {
        await clickRow(box.locator("tbody tr").first());
        await page.locator(".hist-detalle").waitFor();
      }
      await shot(page, detail ? "trust-history-detail" : "trust-history", size);
      // Pinned, they are in view as the table opens; else once it is scrolled to its end.
      if (!(await box.locator("table").evaluate((e) => e.classList.contains("fijas")))) await box.evaluate((e) => void (e.scrollLeft = e.scrollWidth));
      for (const t of ["Base", "Tarifa", "Valor", "Resultado"]) await expect.poll(() => wholeInView(header(page, t)), t).toBe(true);
      for (const cell of await box.locator("tbody tr").first().locator("td.num").all()) expect(await wholeInView(cell)).toBe(true);
      expect(await hiddenSideScrollbars(page)).toEqual([]);
      await box.evaluate((e) => void (e.scrollLeft = 0));
    }
    await page.close();
  });

  it("reads date fields as dd/mm/aaaa, shows an empty one empty and computes a typed date as before", async () => {
    const page = await open(size);
    await railEntry(page, "Retenciones").click();
    expect(await page.getByLabel("Fecha del pago o abono en cuenta").inputValue()).toBe("21/08/2026");
    await railEntry(page, "Sanción por extemporaneidad").click();
    const vence = page.getByLabel("Fecha de vencimiento");
    const filingDate = page.getByLabel("Fecha de presentación");
    const looks = (l: Locator) => l.evaluate((e: HTMLInputElement) =>
      ({ type: e.type, value: e.value, placeholder: e.placeholder, empty: e.matches(":placeholder-shown") }));
    expect(await looks(vence)).toEqual({ type: "text", value: "", placeholder: "dd/mm/aaaa", empty: true });
    // Key by key the slashes come by themselves; a short day or month is padded on leaving the field.
    await vence.pressSequentially("10042026");
    expect(await vence.inputValue()).toBe("10/04/2026");
    await filingDate.pressSequentially("15/6/2026");
    await filingDate.press("Tab");
    expect(await filingDate.inputValue()).toBe("15/06/2026");
    await page.getByLabel("Impuesto o retención a cargo").fill("10000000");
    // The figure the same dates gave when picked in the browser's own date input.
    expect(await page.locator(".res .res-valor").innerText()).toBe("$ 1.500.000");
    await shot(page, "trust-dates", size);
    await filingDate.fill("31/02/2026");
    await page.getByText("Esa fecha no existe en el calendario: 31/02/2026.").waitFor();
    expect(await page.locator(".herr-res").innerText()).toBe("Completa las fechas y la base para ver la sanción con su desglose.");
    await shot(page, "trust-dates-wrong", size);
    await filingDate.fill("");
    expect(await looks(filingDate)).toEqual({ type: "text", value: "", placeholder: "dd/mm/aaaa", empty: true });
    await page.close();
  });

  it("shows the municipal calendar's due dates without scrolling", async () => {
    const page = await open(size);
    await railEntry(page, "Retenciones").click();
    await page.getByRole("tab", { name: "Calendario municipal" }).click();
    await page.locator(".calendario tbody tr").first().waitFor();
    await shot(page, "trust-calendar", size);
    expect(await wholeInView(header(page, "Vence"))).toBe(true);
    expect(await hiddenSideScrollbars(page)).toEqual([]);
    await page.close();
  });
});

// Relative luminance contrast of two CSS colours, over the background they sit on.
const CONTRAST = `(() => {
  const parse = (c) => { const m = c.match(/[\\d.]+/g) || []; return m.map(Number); };
  const lum = ([r, g, b]) => { const f = (v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; };
    return 0.2126 * f(r) + 0.7152 * f(g) + 0.0722 * f(b); };
  const over = (fg, bg) => { const a = fg.length > 3 ? fg[3] : 1; return [0, 1, 2].map((i) => fg[i] * a + bg[i] * (1 - a)); };
  const background = (el) => { const layers = [];
    for (let e = el; e; e = e.parentElement) { const c = parse(getComputedStyle(e).backgroundColor); if (c.length > 3 && c[3] === 0) continue;
      layers.push(c); if (c.length === 3 || c[3] === 1) break; }
    let bg = [255, 255, 255]; for (const l of layers.reverse()) bg = over(l, bg); return bg; };
  const ratio = (a, b) => { const [x, y] = [lum(a), lum(b)].sort((p, q) => q - p); return (x + 0.05) / (y + 0.05); };
  return [...document.querySelectorAll("button")].filter((b) => b.offsetParent !== null && b.innerText.trim() !== "" && !b.disabled
      && !b.closest("[role=tablist]") && !b.classList.contains("entrada"))
    .map((b) => { const s = getComputedStyle(b); const bg = background(b.parentElement); const own = over(parse(s.backgroundColor), bg);
      const text = ratio(over(parse(s.color), own), own);
      const edge = Math.max(ratio(own, bg), parseFloat(s.borderTopWidth) > 0 ? ratio(over(parse(s.borderTopColor), bg), bg) : 1);
      return { label: b.innerText.trim(), text: Math.round(text * 100) / 100, edge: Math.round(edge * 100) / 100 }; });
})()`;

interface ButtonContrast { label: string; text: number; edge: number }

describe("buttons at rest", () => {
  it("have readable text and a visible edge on every screen", async () => {
    const page = await open(SIZES[0]);
    const seen: ButtonContrast[] = [];
    const check = async () => seen.push(...(await page.evaluate(CONTRAST) as ButtonContrast[]));
    await check();
    await railEntry(page, "Recibir facturas").click();
    await page.getByRole("button", { name: "Crear mi código" }).click();
    await page.getByRole("button", { name: "Copiar código" }).waitFor();
    await page.getByRole("button", { name: "Cambiar mis claves…" }).click();
    await shot(page, "trust-collection", SIZES[0]);
    await check();
    await railEntry(page, "UVT y conversiones").click();
    await page.getByLabel("Cantidad").fill("10");
    await check();
    await railEntry(page, "Facturas").click();
    await check();
    // Text at 4.5:1; the button's fill or border stands out from the card it sits on.
    const weak = seen.filter((b) => b.text < 4.5 || b.edge < 2);
    expect(weak).toEqual([]);
    expect(seen.map((b) => b.label)).toEqual(expect.arrayContaining(["Copiar código", "Cancelar", "Copiar resultado"]));
    await page.close();
  });
});

// Last, since it fills the store: a four-digit count beside the chosen entry's bold label.
describe("the rail's labels", () => {
  it("keep every word whole on one line, whichever entry is chosen, at both sizes", async () => {
    await fillInvoices(host, 1200);
    for (const size of SIZES) {
      const page = await open(size);
      await expect.poll(() => railEntry(page, "Facturas").locator(".cuenta").innerText()).toBe("1200");
      const split = await page.evaluate(() => {
        const out: string[] = [];
        for (const entry of document.querySelectorAll(".riel .entrada")) {
          entry.classList.add("activa");
          const text = entry.querySelector(".entrada-texto")?.firstChild;
          const words = text?.textContent?.matchAll(/\S+/g) ?? [];
          for (const w of words) {
            const range = document.createRange();
            range.setStart(text!, w.index ?? 0);
            range.setEnd(text!, (w.index ?? 0) + w[0].length);
            if (range.getClientRects().length > 1) out.push(w[0]);
          }
          entry.classList.remove("activa");
        }
        return out;
      });
      expect(split).toEqual([]);
      await page.close();
    }
  });
});
