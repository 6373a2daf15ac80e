// The fields that rewrite their text as it is typed (the dates with their own slashes, the
// lines kept to digits), in the real page in Chromium with real keys: typed key by key,
// left, clicked back, then Ctrl+Z x4, Ctrl+Shift+Z x4, Ctrl+Z and Ctrl+Y. Each steps its
// own list: every text on the way is one the field showed while it was typed, the typed
// text comes back, and the figure is always the one the field's text gave while typed.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser } from "playwright-core";
import { openPage, pageStarted, railEntry, shot } from "./support/browser";
import { saveRecords, type TestHost } from "./support/host";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";
import { runSteps } from "./support/form_steps";
import { openTab } from "./support/scroll_boxes";
import { expectOwnWalk, figureText, REWRITING_CASES, REWRITING_RECORDS, rewritingCaseName, typingKeys, UNDO_WALK, type Shown } from "./support/rewriting_fields";

// August 2026 has the verified moratorium rate.
const NOW = "2026-08-20T15:00:00.000Z";

let host: TestHost;
let browser: Browser;

beforeAll(async () => {
  [host, browser] = await startHostAndBrowser();
  await saveRecords(host, REWRITING_RECORDS);
});
afterAll(() => stopHostAndBrowser(host, browser));

describe("a field that rewrites its text steps its own undo list", () => {
  it.each(REWRITING_CASES.map((c) => [rewritingCaseName(c), c] as const))("%s: typed, left, clicked back, undone and redone", async (_, c) => {
    const page = await openPage(browser, host.url, { now: NOW });
    await pageStarted(page);
    if (c.tab !== undefined) await openTab(page, c.tab);
    else await railEntry(page, c.entry).click();
    await runSteps(page, c.setup);
    const field = page.getByLabel(c.field, { exact: true });
    const figure = page.locator(c.figure);
    await field.click();
    // The text and figure once the page has taken a key, a frame later.
    const stands = async (): Promise<Shown> => {
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      return { text: await field.inputValue(), figure: figureText(await figure.allInnerTexts()) };
    };
    const typed = [await stands()];
    for (const key of typingKeys(c, typed[0].text)) {
      await page.keyboard.press(key);
      typed.push(await stands());
    }
    const box = (await field.boundingBox())!;
    await page.mouse.click(box.x + box.width - 3, box.y + box.height / 2);
    expect(await stands()).toEqual(typed[typed.length - 1]);
    const walked = [];
    for (const key of UNDO_WALK) {
      await page.keyboard.press(key);
      walked.push(await stands());
    }
    expectOwnWalk(c, typed, walked);
    await shot(page, `deshacer-propio-${c.tab ?? c.entry}-${c.field}`.replace(/[^\w-]+/g, "-"));
    await page.context().close();
  });
});
