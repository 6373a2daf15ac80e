// What most browser files start once and close at the end: the test host and
// Chromium, started side by side.
import type { Browser } from "playwright-core";
import { launchBrowser } from "./browser";
import { startTestHost, type TestHost } from "./host";

export function startHostAndBrowser(opts: { scrollbars?: boolean } = {}): Promise<[TestHost, Browser]> {
  return Promise.all([startTestHost(), launchBrowser(opts)]);
}

// Either may be missing when the file's start failed.
export async function stopHostAndBrowser(host: TestHost | undefined, browser: Browser | undefined): Promise<void> {
  await browser?.close();
  await host?.stop();
}
