// The page where a user with a year of invoices lives, in headless Chromium over
// the real host and store, printed as ratios; nothing here fails on time.
// - first render of the records browser at 5,000 invoices against 100 (goal <= 1.5);
// - one keystroke in its search at 5,000 against 100 (goal <= 1.5);
// - the longest gap between two frames while the polls answer with 5,000 rows
//   on screen, against one frame of 16 ms (goal <= 1), and while the whole
//   listing is read again;
// - save_download's Base64 of a 5.6 MB workbook against a plain copy of its bytes.
import { afterAll, beforeAll, describe, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { bundleModules } from "../e2e/support/bundle";
import { launchBrowser, openPage, railEntry } from "../e2e/support/browser";
import { startTestHost, type TestHost } from "../e2e/support/host";
import { fillInvoices } from "../e2e/support/invoices";
import { measureFrameGaps } from "./frame_gaps";

let browser: Browser;
const hosts: TestHost[] = [];

beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
  for (const h of hosts) await h.stop();
});

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const fmt = (ms: number) => `${ms.toFixed(1)} ms`;

async function pageWith(invoices: number): Promise<Page> {
  const host = await startTestHost();
  hosts.push(host);
  await fillInvoices(host, invoices);
  const page = await openPage(browser, host.url);
  await page.locator(".riel .entrada").first().waitFor();
  // Wait until the rail counts every invoice, so the model is built.
  await railEntry(page, /^Facturas/).locator(".cuenta").filter({ hasText: String(invoices) }).waitFor();
  return page;
}

// From the click on the rail entry to the frame after the table is drawn.
async function firstRender(page: Page): Promise<number> {
  const times: number[] = [];
  for (let round = 0; round < 7; round++) {
    await railEntry(page, /^Inicio/).click();
    await page.locator(".navegador").waitFor({ state: "detached" });
    times.push(await page.evaluate(async () => {
      const entry = [...document.querySelectorAll<HTMLButtonElement>(".riel .entrada")]
        .find((b) => b.querySelector(".entrada-texto")?.textContent === "Facturas");
      const t0 = performance.now();
      entry?.click();
      while (document.querySelector(".navegador tbody tr") === null) await new Promise((r) => setTimeout(r, 0));
      await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
      return performance.now() - t0;
    }));
  }
  return median(times);
}

// Typing "fe-49" one key at a time; each key until the frame after it is drawn.
async function keystroke(page: Page): Promise<number> {
  const times = await page.evaluate(async () => {
    const input = document.querySelector<HTMLInputElement>('input[type="search"]');
    const out: number[] = [];
    if (input === null) return out;
    for (let round = 0; round < 3; round++) {
      for (const text of ["f", "fe", "fe-", "fe-4", "fe-49", ""]) {
        const t0 = performance.now();
        input.value = text;
        input.dispatchEvent(new Event("input", { bubbles: true }));
        await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
        out.push(performance.now() - t0);
      }
    }
    return out;
  });
  return median(times);
}

describe("page speed", () => {
  it("prints the records browser's figures", async () => {
    const small = await pageWith(100);
    const large = await pageWith(5000);
    const render = { small: await firstRender(small), large: await firstRender(large) };
    const key = { small: await keystroke(small), large: await keystroke(large) };
    // Three sync polls with nothing new, once the last keystroke's table is drawn;
    // then the listing read again twice.
    await large.waitForTimeout(1_500);
    const polls = await large.evaluate(measureFrameGaps, { ms: 10_000, clicks: [] });
    const reread = await large.evaluate(measureFrameGaps, { ms: 6_000, clicks: [1_000, 3_500] });
    console.log(`records browser, first render:  100 rows ${fmt(render.small)}   5,000 rows ${fmt(render.large)}   ratio ${(render.large / render.small).toFixed(2)}   goal <= 1.5`);
    console.log(`search keystroke:               100 rows ${fmt(key.small)}   5,000 rows ${fmt(key.large)}   ratio ${(key.large / key.small).toFixed(2)}   goal <= 1.5`);
    console.log(`polls with 5,000 rows shown:    longest main-thread stall ${fmt(polls.stall)}   ratio to 16 ms ${(polls.stall / 16).toFixed(2)}   goal <= 1   (longest frame gap ${fmt(polls.longest)}, typical ${fmt(polls.typical)}; longest six stalls ${polls.stalls.map((x) => x.toFixed(0)).join(", ")})`);
    console.log(`listing of 5,000 read again:    longest main-thread stall ${fmt(reread.stall)}   (longest frame gap ${fmt(reread.longest)}; the test host's HTTP reply is decoded on the page's thread)`);
  });

  it("prints save_download's Base64 figures", async () => {
    const page = await openPage(browser, "about:blank");
    const code = await bundleModules(["base/bytes.ts"], "zundaCommands");
    await page.addScriptTag({ content: code });
    const r = await page.evaluate(() => {
      const w = window as unknown as { zundaCommands: { bytesToBase64(b: Uint8Array): string; tableBase64(b: Uint8Array): string } };
      const bytes = new Uint8Array(5_600_000);
      for (let i = 0; i < bytes.length; i++) bytes[i] = (i * 2654435761) >>> 24;
      const time = (f: () => unknown) => {
        const xs: number[] = [];
        for (let k = 0; k < 7; k++) {
          const t0 = performance.now();
          f();
          xs.push(performance.now() - t0);
        }
        return xs.sort((a, b) => a - b)[3];
      };
      const encode = time(() => w.zundaCommands.bytesToBase64(bytes));
      const table = time(() => w.zundaCommands.tableBase64(bytes));
      const copy = time(() => bytes.slice());
      // The former route, for comparison: a binary text built 32,768 bytes at a time, then btoa.
      const binary = time(() => {
        let s = "";
        for (let i = 0; i < bytes.length; i += 32_768) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 32_768) as unknown as number[]);
        return btoa(s);
      });
      return { encode, table, copy, binary };
    });
    console.log(`save_download Base64 of 5.6 MB: ${fmt(r.encode)}   plain byte copy ${fmt(r.copy)}   ratio ${(r.encode / r.copy).toFixed(1)}   (the table alone ${fmt(r.table)}; binary text + btoa ${fmt(r.binary)})`);
  });
});
