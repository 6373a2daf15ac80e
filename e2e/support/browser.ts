// Debian's Chromium, headless, driven by playwright-core (never a downloaded browser).
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { chromium, type Browser, type BrowserContext, type Locator, type Page } from "playwright-core";
import { repoRoot } from "./paths";
import { START_MS, STEP_MS } from "./waits";

// Headless Chromium hides scrollbars unless asked; `scrollbars` shows them as the window does.
export async function launchBrowser(opts: { scrollbars?: boolean } = {}): Promise<Browser> {
  return chromium.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    timeout: START_MS,
    ...(opts.scrollbars ? { ignoreDefaultArgs: ["--hide-scrollbars"] } : {}),
    env: { ...process.env, LANGUAGE: "es-CO" },
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      // The window sets the web view's language to es-CO; the browser stands in for it.
      "--lang=es-CO",
    ],
  });
}

// Waits that allow a slow, busy machine: a load or a reload is a start of the
// page, an action or a wait for an element one step.
export function patient<T extends BrowserContext | Page>(target: T): T {
  target.setDefaultTimeout(STEP_MS);
  target.setDefaultNavigationTimeout(START_MS);
  return target;
}

// A page of the test host, with the clock fixed when asked (local time of Bogotá).
// With `installClock` the page's timers run only when the test moves the clock on
// (page.clock.runFor), starting from `now`.
export async function openPage(
  browser: Browser,
  url: string,
  opts: { now?: string; installClock?: boolean; viewport?: { width: number; height: number } } = {},
): Promise<Page> {
  const context = patient(await browser.newContext({ locale: "es-CO", timezoneId: "America/Bogota", viewport: opts.viewport ?? { width: 1280, height: 800 } }));
  const page = await context.newPage();
  if (opts.installClock) await page.clock.install(opts.now ? { time: new Date(opts.now) } : {});
  else if (opts.now) await page.clock.setFixedTime(new Date(opts.now));
  await page.goto(url);
  return page;
}

// The page has started once the rail shows the version: part of the page's
// load, so it waits as long as a start does.
export function pageStarted(page: Page): Promise<void> {
  return page.locator(".riel .version").waitFor({ timeout: START_MS });
}

// Calls a command through the page's own transport and returns {ok, value|error}.
export async function invokeFromPage(page: Page, cmd: string, args: Record<string, unknown> = {}) {
  return page.evaluate(
    async ([c, a]) => {
      const r = await fetch("/invoke", { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify({ cmd: c, args: a }) });
      return r.json();
    },
    [cmd, args] as const,
  );
}

// A page at a window size, on 5 March 2026 in Bogotá, with a rail entry opened.
export async function openEntry(browser: Browser, url: string, width: number, height: number, entry: string): Promise<Page> {
  const page = await openPage(browser, url, { now: "2026-03-05T15:00:00-05:00", viewport: { width, height } });
  await pageStarted(page);
  await railEntry(page, entry).click();
  return page;
}

// A rail entry by its exact label ("Facturas" is not "Recibir facturas").
export function railEntry(page: Page, label: string | RegExp) {
  const text = page.locator(".entrada-texto");
  return page.locator(".riel .entrada").filter({ has: typeof label === "string" ? text.getByText(label, { exact: true }) : text.getByText(label) });
}

// The next notice the page raises ("zunda:aviso"), as its detail. Ask for it
// before the click that raises it.
export function nextNotice(page: Page): Promise<{ texto: string; error?: boolean; ruta?: string }> {
  return page.evaluate(() => new Promise<{ texto: string; error?: boolean; ruta?: string }>((ok) => {
    window.addEventListener("zunda:aviso", (e) => ok((e as CustomEvent<{ texto: string; error?: boolean; ruta?: string }>).detail), { once: true });
  }));
}

// Chooses a table row as a user does, by its first cell: a click at the middle
// of a row wider than its box would first scroll the table sideways.
export function clickRow(row: Locator): Promise<void> {
  return row.locator("td").first().click();
}

// Pastes text into a field as a user does: the text on the clipboard, then Ctrl+V in the field.
export async function paste(page: Page, field: Locator, text: string): Promise<void> {
  await page.context().grantPermissions(["clipboard-read", "clipboard-write"]);
  await page.evaluate((t) => navigator.clipboard.writeText(t), text);
  await field.focus();
  await page.keyboard.press("Control+V");
}

// Keeps what the page shows, once the frame after the last change is drawn, as build/e2e-shots/<name>.png.
export async function shot(page: Page, name: string): Promise<void> {
  const dir = join(repoRoot, "build", "e2e-shots");
  mkdirSync(dir, { recursive: true });
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  await page.screenshot({ path: join(dir, `${name}.png`) });
}
