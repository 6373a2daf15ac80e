// The built page loads from the test host and reaches the real dispatcher.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser } from "playwright-core";
import { openPage } from "./support/browser";
import type { TestHost } from "./support/host";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";

let host: TestHost;
let browser: Browser;

beforeAll(async () => {
  [host, browser] = await startHostAndBrowser();
});
afterAll(() => stopHostAndBrowser(host, browser));

describe("the page on the test host", () => {
  it("loads and shows the version the program answers", async () => {
    const page = await openPage(browser, host.url);
    await expect.poll(() => page.textContent(".riel .version")).toBe("ZADAZ Ovoderuziv v0.1.2");
    expect(await page.title()).toBe("ZADAZ Ovoderuziv");
  });

  it("answers an unknown command with the bridge's text", async () => {
    expect(await host.invoke("no_such_command")).toEqual({ ok: false, error: "Command no_such_command not found" });
  });
});
