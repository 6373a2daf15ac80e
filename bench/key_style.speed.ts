// What one key in ReteFuente's base costs the page in headless Chromium: the style
// recalculations and the style and layout time a key, read from the browser's own
// counters, while "1500000" is typed key by key with the result column beside the
// form. Printed for the page as built and, for comparison, with the sheet's body
// made a size container as it once was; nothing here fails on time.
// Goals: at most 2 style recalculations a key, and no more style time than layout time.
import { afterAll, beforeAll, describe, it } from "vitest";
import type { Browser, CDPSession, Page } from "playwright-core";
import { launchBrowser, openPage, pageStarted, railEntry } from "../e2e/support/browser";
import { startTestHost, type TestHost } from "../e2e/support/host";

const KEYS = "1500000";
const ROUNDS = 5;

let browser: Browser;
let host: TestHost;

beforeAll(async () => {
  [host, browser] = await Promise.all([startTestHost(), launchBrowser()]);
});
afterAll(async () => {
  await browser?.close();
  await host?.stop();
});

interface Counters { styleCount: number; styleMs: number; layoutCount: number; layoutMs: number }

async function counters(cdp: CDPSession): Promise<Counters> {
  const { metrics } = await cdp.send("Performance.getMetrics");
  const of = (name: string) => metrics.find((m) => m.name === name)?.value ?? 0;
  return {
    styleCount: of("RecalcStyleCount"), styleMs: of("RecalcStyleDuration") * 1000,
    layoutCount: of("LayoutCount"), layoutMs: of("LayoutDuration") * 1000,
  };
}

// Until the frame after the key's redraw has been drawn.
const settled = (page: Page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(r, 0)))));

// Per key, over every round: the mean of each counter and of the time from the key to the frame after it.
async function perKey(width: number, height: number, former: boolean): Promise<Counters & { frameMs: number }> {
  const page = await openPage(browser, host.url, { viewport: { width, height } });
  await pageStarted(page);
  if (former) {
    await page.addStyleTag({ content: ".hoja-cuerpo { container-type: size; } .ret-resultado { max-height: calc(100cqh + 4px); }" });
  }
  await railEntry(page, /^Retenciones/).click();
  const field = page.getByLabel(/^Base \(antes de IVA\)/);
  await field.click();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable");
  const sum = { styleCount: 0, styleMs: 0, layoutCount: 0, layoutMs: 0, frameMs: 0 };
  for (let round = 0; round < ROUNDS; round++) {
    await field.press("Control+a");
    await field.press("Backspace");
    await settled(page);
    for (const key of KEYS) {
      const before = await counters(cdp);
      const t0 = Date.now();
      await page.keyboard.press(key);
      await settled(page);
      const frameMs = Date.now() - t0;
      const after = await counters(cdp);
      sum.styleCount += after.styleCount - before.styleCount;
      sum.styleMs += after.styleMs - before.styleMs;
      sum.layoutCount += after.layoutCount - before.layoutCount;
      sum.layoutMs += after.layoutMs - before.layoutMs;
      sum.frameMs += frameMs;
    }
  }
  await page.context().close();
  const n = ROUNDS * KEYS.length;
  return {
    styleCount: sum.styleCount / n, styleMs: sum.styleMs / n, layoutCount: sum.layoutCount / n,
    layoutMs: sum.layoutMs / n, frameMs: sum.frameMs / n,
  };
}

const line = (what: string, c: Counters & { frameMs: number }) =>
  `${what.padEnd(44)} style ${c.styleCount.toFixed(1)} recalculations ${c.styleMs.toFixed(2)} ms   layout ${c.layoutCount.toFixed(1)} ${c.layoutMs.toFixed(2)} ms   style/layout time ${(c.styleMs / Math.max(c.layoutMs, 1e-6)).toFixed(2)}   key to frame ${c.frameMs.toFixed(1)} ms`;

describe("a key's style cost", () => {
  it("prints what a key in ReteFuente's base costs, per key", async () => {
    for (const [width, height] of [[1280, 800], [960, 640]] as const) {
      const built = await perKey(width, height, false);
      const former = await perKey(width, height, true);
      console.log(line(`ReteFuente base at ${width}x${height}, as built:`, built) + "   goals <= 2 and <= 1");
      console.log(line(`  with the body a size container:`, former));
    }
  });
});
