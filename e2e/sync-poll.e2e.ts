// The page's sync poll against the test host and the phone simulator, as a
// phone paired on an earlier day meets the program: the program starts again,
// its page opens, and the phone comes back to sync. What each sync brought is
// counted in the rail without "Actualizar", within two polls.
import { spawnSync } from "node:child_process";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { launchBrowser, openPage, pageStarted, railEntry } from "./support/browser";
import { startTestHost, type TestHost } from "./support/host";
import { binDir, freshHome } from "./support/paths";
import { START_MS, STEP_MS } from "./support/waits";

const phoneSim = join(binDir, "zunda-phone-sim");
let browser: Browser;

beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser?.close());

const supplier = (n: number) => JSON.stringify({ id: `prov-sim-${n}`, nombre: `Proveedor ${n}`, documento: `90012345${n}` });

// The simulator's run to its end; its error text when it fails.
function phone(args: string[]): void {
  const run = spawnSync(phoneSim, args, { encoding: "utf8", timeout: START_MS });
  expect(run.status, run.stderr).toBe(0);
}

// The page's answered sync_status calls, counted as they come.
function countPolls(page: Page): () => number {
  let answered = 0;
  page.on("requestfinished", (request) => {
    if (request.url().endsWith("/invoke") && (request.postData() ?? "").includes('"sync_status"')) answered++;
  });
  return () => answered;
}

const suppliers = (page: Page) => railEntry(page, "Proveedores").locator(".cuenta").innerText();

// What the rail counts once it counts `count` suppliers, or once the page has
// had three more answers to its poll: two polls, and the time of a third for
// the second's reload.
async function countedWithinTwoPolls(page: Page, polls: () => number, count: string): Promise<string> {
  const from = polls();
  let shown = "";
  await expect.poll(async () => {
    shown = await suppliers(page);
    return shown === count || polls() - from > 2;
  }, { timeout: STEP_MS }).toBe(true);
  return shown;
}

describe("the sync poll", () => {
  it("counts the first sync after the program starts, and the next, without a press", async () => {
    const user = freshHome();
    const kept = join(user.home, "telefono.json");
    let host: TestHost | undefined = await startTestHost(user, { anySyncPort: true });
    let page: Page | undefined;
    try {
      // An earlier day: the phone pairs and sends a supplier.
      const started = await host.invoke<string>("start_pairing", { host: "127.0.0.1" });
      expect(started.ok, started.error).toBe(true);
      phone([started.value ?? "", "supplier", supplier(1), kept]);
      await expect.poll(async () => (await host!.invoke<{ phase: string } | null>("pairing_status")).value?.phase,
        { timeout: STEP_MS }).toBe("done");
      await host.stop();

      // Today: the program starts, its page opens and has its first answer.
      host = await startTestHost(user, { anySyncPort: true });
      page = await openPage(browser, host.url);
      const polls = countPolls(page);
      await pageStarted(page);
      await expect.poll(polls, { timeout: STEP_MS }).toBeGreaterThan(0);
      expect(await suppliers(page)).toBe("1");
      const status = await host.invoke<{ estado: { port: number } | null }>("sync_status");
      const port = status.value?.estado?.port;
      expect(port, "el servidor de reconexión no arrancó").toBeTruthy();

      phone(["--resume", kept, String(port), "supplier", supplier(2)]);
      expect(await countedWithinTwoPolls(page, polls, "2")).toBe("2");
      phone(["--resume", kept, String(port), "supplier", supplier(3)]);
      expect(await countedWithinTwoPolls(page, polls, "3")).toBe("3");
    } finally {
      await page?.context().close();
      await host?.stop();
    }
  });
});
