// How long the browser and window tests wait on what they start. On a busy
// machine (builds beside the tests put the load of eight cores past 60, at times
// past 150) the window's start that takes seconds when idle takes over two
// minutes, and it must not be cut short: each wait here is long enough for that,
// so only a start or a step that hangs runs into it, and fails, only later.

// A process until it serves: Xvfb, the window's page, the test host, Chromium and
// its first page, a LibreOffice conversion, a program run to its end.
export const START_MS = 300_000;

// One step once started: a script in the window, a browser's action or wait for
// an element, a program's exit once asked, a slow piece of work the test waits
// out (a key backup, a large workbook).
export const STEP_MS = 180_000;

// One wait inside a window step's script, for what a click or a key brings.
export const PAGE_WAIT_MS = 60_000;

// vitest's own limit on a test or a hook: above what two starts and four steps
// add up to, so the waits above fail first and say what never came.
export const TEST_MS = 2 * START_MS + 4 * STEP_MS;
