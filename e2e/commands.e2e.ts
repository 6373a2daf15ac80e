// Three commands from the real page through the test host: their exact replies
// and the bridge's and the bodies' error texts.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { invokeFromPage, openPage } from "./support/browser";
import type { TestHost } from "./support/host";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";

let host: TestHost;
let browser: Browser;
let page: Page;

beforeAll(async () => {
  [host, browser] = await startHostAndBrowser();
  page = await openPage(browser, host.url);
});
afterAll(() => stopHostAndBrowser(host, browser));

describe("commands from the page", () => {
  it("app_version answers the version text", async () => {
    expect(await invokeFromPage(page, "app_version")).toEqual({ ok: true, value: "0.1.2" });
  });

  it("save_download writes a cleaned, numbered name into Downloads and refuses bad Base64", async () => {
    const first = await invokeFromPage(page, "save_download", { name: "a/b:c.txt", dataB64: "aGk=" });
    expect(first).toEqual({ ok: true, value: join(host.user.downloads, "a_b_c.txt") });
    const second = await invokeFromPage(page, "save_download", { name: "a/b:c.txt", dataB64: "" });
    expect(second).toEqual({ ok: true, value: join(host.user.downloads, "a_b_c (1).txt") });
    expect(readFileSync(join(host.user.downloads, "a_b_c.txt"), "utf8")).toBe("hi");
    expect(await invokeFromPage(page, "save_download", { name: "x.csv", dataB64: "aG\nk=" })).toEqual({
      ok: false,
      error: "Invalid symbol 10, offset 2.",
    });
    expect(await invokeFromPage(page, "save_download", { dataB64: "QQ==" })).toEqual({
      ok: false,
      error: "invalid args `name` for command `save_download`: command save_download missing required key name",
    });
  });

  it("list_received checks its limit and answers a fresh user's empty list", async () => {
    expect(await invokeFromPage(page, "list_received", { limit: 5000 })).toEqual({ ok: true, value: [] });
    expect(await invokeFromPage(page, "list_received", { limit: -1 })).toEqual({
      ok: false,
      error: "invalid args `limit` for command `list_received`: invalid value: integer `-1`, expected u32",
    });
    expect(await invokeFromPage(page, "list_received", { limit: "5" })).toEqual({
      ok: false,
      error: 'invalid args `limit` for command `list_received`: invalid type: string "5", expected u32',
    });
    expect(await invokeFromPage(page, "List_received", { limit: 5 })).toEqual({
      ok: false,
      error: "Command List_received not found",
    });
  });
});
