// What opening a screen costs the page in headless Chromium: the layouts and style
// recalculations from the press on the rail entry to the frame after the screen is
// drawn, read from the browser's own counters, for the tax history with 200 rows and
// for ReteFuente. Printed for the page as built and, for comparison, with the
// visible height written onto each new sheet body as it once was, and with the
// browser's size observers blocked, which is how the page opened before the sheet's
// visible height was watched; nothing here fails on time.
// Goal: the tax history with 200 rows opens in at most 2 layouts, as with the observers blocked.
import { afterAll, beforeAll, describe, it } from "vitest";
import type { Browser, CDPSession, Page } from "playwright-core";
import { launchBrowser, openPage, pageStarted, railEntry } from "../e2e/support/browser";
import { startTestHost, type TestHost } from "../e2e/support/host";
import { ejecutarRetefuente } from "../apps/desktop/ui/withholding/run";
import { filaHistorial } from "../apps/desktop/ui/withholding/history";
import { crearSeleccion } from "../apps/desktop/ui/withholding/retefuente_concepts";

const ROWS = 200;
const ROUNDS = 12;

let browser: Browser;
let host: TestHost;

beforeAll(async () => {
  [host, browser] = await Promise.all([startTestHost(), launchBrowser()]);
  for (let i = 0; i < ROWS; i++) {
    const { snapshot } = ejecutarRetefuente({
      fecha: `2026-02-${String(1 + (i % 28)).padStart(2, "0")}`, fechaProcedencia: "user", baseTexto: String(1_500_000 + i * 37_500),
      respuestas: { payerIsSimple: "no", payerIsIncomeWithholdingAgent: "yes" }, seleccion: crearSeleccion("bienes", "ordinario"),
    }, { ahora: new Date("2026-03-01T10:00:00.000Z") });
    const row = filaHistorial(snapshot, { proveedor: `Proveedor ${i + 1} SAS`, documento: `900${String(i).padStart(6, "0")}`, nota: "" });
    const r = await host.invoke("save_tax_snapshot", { rowJson: JSON.stringify(row) });
    if (!r.ok) throw new Error(`no se guardó la fila ${i}: ${r.error}`);
  }
});
afterAll(async () => {
  await browser?.close();
  await host?.stop();
});

interface Counters { layouts: number; styles: number; layoutMs: number; styleMs: number }

async function counters(cdp: CDPSession): Promise<Counters> {
  const { metrics } = await cdp.send("Performance.getMetrics");
  const of = (name: string) => metrics.find((m) => m.name === name)?.value ?? 0;
  return { layouts: of("LayoutCount"), styles: of("RecalcStyleCount"), layoutMs: of("LayoutDuration") * 1000, styleMs: of("RecalcStyleDuration") * 1000 };
}

// In the page: the rail entry pressed, then until `drawn` shows and the frame after it is drawn.
const press = (page: Page, entry: string, drawn: string) => page.evaluate(async ([label, selector]) => {
  const button = [...document.querySelectorAll<HTMLButtonElement>(".riel .entrada")]
    .find((b) => b.querySelector(".entrada-texto")?.textContent === label);
  button?.click();
  while (document.querySelector(selector) === null) await new Promise((r) => setTimeout(r, 0));
  await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(r, 0))));
}, [entry, drawn] as const);

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

type Variant = "built" | "former" | "blocked";

async function opening(width: number, height: number, variant: Variant, entry: string, drawn: string): Promise<Counters[]> {
  const page = await openPage(browser, host.url, { viewport: { width, height } });
  if (variant === "blocked") {
    await page.addInitScript(() => {
      window.ResizeObserver = class { observe(): void {} unobserve(): void {} disconnect(): void {} };
    });
    await page.reload();
  } else if (variant === "former") {
    // As the height was once kept: on each new sheet body alone, written as it is first measured.
    await page.addInitScript(() => {
      const Native = window.ResizeObserver;
      window.ResizeObserver = class extends Native {
        constructor(callback: ResizeObserverCallback) {
          super((entries, observer) => {
            callback(entries, observer);
            for (const e of entries) {
              const body = e.target as HTMLElement;
              if (!body.classList.contains("hoja-cuerpo")) continue;
              body.parentElement?.style.removeProperty("--alto-visible");
              body.style.setProperty("--alto-visible", `${e.contentRect.height}px`);
            }
          });
        }
      };
    });
    await page.reload();
  }
  await pageStarted(page);
  await railEntry(page, "Historial tributario").click();
  await page.getByRole("tab", { name: `Historial (${ROWS})` }).waitFor();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable");
  const rounds: Counters[] = [];
  for (let round = 0; round < ROUNDS; round++) {
    await press(page, "Inicio", ".hoja-cuerpo");
    // The home screen's own rise done, so that its frames are not counted.
    await page.evaluate(async () => {
      const body = document.querySelector(".hoja-cuerpo");
      await Promise.all((body?.getAnimations() ?? []).map((a) => a.finished.catch(() => undefined)));
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(r, 50))));
    });
    const before = await counters(cdp);
    await press(page, entry, drawn);
    const after = await counters(cdp);
    rounds.push({ layouts: after.layouts - before.layouts, styles: after.styles - before.styles,
      layoutMs: after.layoutMs - before.layoutMs, styleMs: after.styleMs - before.styleMs });
  }
  await page.context().close();
  return rounds;
}

const line = (what: string, rounds: Counters[]) => {
  const l = rounds.map((r) => r.layouts);
  return `${what.padEnd(52)} layouts ${l.join(" ")} (median ${median(l)}, most ${Math.max(...l)})` +
    `   style recalculations median ${median(rounds.map((r) => r.styles))}` +
    `   layout ${median(rounds.map((r) => r.layoutMs)).toFixed(2)} ms   style ${median(rounds.map((r) => r.styleMs)).toFixed(2)} ms`;
};

describe("a screen's opening", () => {
  it("prints the layouts that opening the tax history and ReteFuente costs", async () => {
    for (const [width, height] of [[1280, 800], [960, 640]] as const) {
      for (const [name, entry, drawn] of [
        [`the tax history with ${ROWS} rows`, "Historial tributario", ".historial tbody tr"],
        ["ReteFuente", "Retenciones", ".ret-resultado"],
      ] as const) {
        const built = await opening(width, height, "built", entry, drawn);
        const former = await opening(width, height, "former", entry, drawn);
        const blocked = await opening(width, height, "blocked", entry, drawn);
        console.log(line(`${name} at ${width}x${height}, as built:`, built) + (entry === "Historial tributario" ? "   goal <= 2" : ""));
        console.log(line(`  the height written on each new body:`, former));
        console.log(line(`  with the size observers blocked:`, blocked));
      }
    }
  });
});
