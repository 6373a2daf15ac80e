// The real program in a real window under Xvfb, in its build with the test-only
// probe (zadaz-ovoderuziv-probe): numbered scripts go in, their results come out.
import { spawn, spawnSync, type ChildProcess } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { binDir, freshHome, repoRoot, type UserHome } from "./paths";
import { PAGE_WAIT_MS, START_MS, STEP_MS } from "./waits";

export interface VirtualDisplay {
  display: string;
  stop(): void;
}

// Xvfb picks a free display number itself and writes it to the given descriptor.
export async function startDisplay(width = 1600, height = 1000): Promise<VirtualDisplay> {
  const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", `${width}x${height}x24`, "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "ignore", "pipe"],
  });
  const number = await new Promise<string>((resolve, reject) => {
    let text = "";
    const pipe = xvfb.stdio[3] as NodeJS.ReadableStream;
    pipe.on("data", (d: Buffer) => {
      text += d.toString();
      if (text.includes("\n")) resolve(text.trim());
    });
    xvfb.once("exit", (code) => reject(new Error(`Xvfb terminó (${code})`)));
    const late = setTimeout(() => reject(new Error("Xvfb no arrancó")), START_MS);
    pipe.once("data", () => clearTimeout(late));
  });
  return { display: `:${number}`, stop: () => xvfb.kill("SIGTERM") };
}

export interface ProgramWindow {
  user: UserHome;
  process: ChildProcess;
  probeDir: string;
  exited: Promise<number | null>;
  // What the program wrote to standard error so far.
  stderr(): string;
  step<T = unknown>(body: string, timeoutMs?: number): Promise<T>;
  // The whole virtual display, or with `windowOnly` the program's window alone.
  screenshot(name: string, windowOnly?: boolean): string;
  windowGeometry(): { title: string; width: number; height: number; x: number; y: number } | null;
  // Sets the window's size as a user dragging its edge would; there is no window manager to ask.
  resize(width: number, height: number): void;
  // On the display's keyboard and mouse, into the window: each key in turn, a character (one
  // the keymap lacks, such as "í", is given a key of its own) or a key's name (Home, End,
  // ArrowLeft, ArrowRight, Backspace, Delete, Tab, or any X key name: Down, Return, space),
  // held modifiers before it ("Shift+Tab"; SelectAll is Ctrl+A), and Click, a click of the
  // first button at `click`, a point of the page.
  press(keys: readonly string[], click?: { x: number; y: number }): Promise<void>;
  quit(): Promise<number | null>;
}

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

// The main window's line in `xwininfo -tree`: the only window whose class is the
// identifier in both halves (GTK's client leader and popups carry the program's name).
const ID = "com.revideduvaravaredirere.zunda.desktop";
const mainWindowLine = (display: string) =>
  spawnSync("xwininfo", ["-display", display, "-root", "-tree"], { encoding: "utf8" })
    .stdout.split("\n").find((l) => l.includes(`: ("${ID}" "${ID}")`));

// For a step's script: `await until(() => value, "what")` gives the value once it
// is truthy (f may be async), or fails naming what never came.
export const untilInPage = `const until = async (f, what = "") => {
  for (const end = Date.now() + ${PAGE_WAIT_MS};;) {
    const v = await f();
    if (v) return v;
    if (Date.now() > end) throw new Error("no apareció " + what);
    await new Promise((r) => setTimeout(r, 20));
  }
};`;

// For a step's script: `await typeInPage(input, "48750000")` empties the field and types
// the text one character a frame, as the page's own input events, then leaves it.
export const typeInPage = `const typeInPage = async (input, value) => {
  input.focus();
  input.value = "";
  input.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "deleteContentBackward" }));
  for (const key of value) {
    input.value += key;
    input.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertText", data: key }));
    await new Promise((r) => requestAnimationFrame(r));
  }
  input.blur();
};`;

// For a step's script, after `untilInPage` and `typeInPage`: `frame()` waits for a drawn
// frame, `railEntry(title)` is the rail's entry of that exact label (or undefined),
// `await openScreen(title, tab)` opens a screen afresh from the home screen (and a
// withholding screen's tab), `control(label)` is the field or choice whose label starts
// with `label`, and `await runSteps(steps)` answers a form's steps (support/form_steps) as
// the page's own events, a frame apart: a choice changed, a field typed key by key.
export const formInPage = `const frame = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
const railEntry = (t) => [...document.querySelectorAll(".riel .entrada")].find((e) => (e.querySelector(".entrada-texto") ?? e).textContent.trim() === t);
const openScreen = async (title, tab) => {
  const heading = (t) => [...document.querySelectorAll(".hoja-cabeza h1, .herr-cab h2")].some((h) => h.textContent === t);
  railEntry("Inicio").click();
  await until(() => heading("Inicio"), "el inicio");
  railEntry(title).click();
  await until(() => heading(title), title);
  // The view settles on the tab it was opened with after its first paint: the tab is clicked
  // until it is the one shown, its heading too where it has one.
  if (tab) await until(async () => {
    const t = [...document.querySelectorAll("[role=tab]")].find((e) => e.textContent.trim() === tab);
    if (t?.getAttribute("aria-selected") !== "true") t?.click();
    await frame();
    const shown = document.querySelector(".ret-cabeza h2");
    return t?.getAttribute("aria-selected") === "true" && (shown === null || shown.textContent === tab);
  }, "la pestaña " + tab);
};
const control = (label) => [...document.querySelectorAll(".campo-et")].find((l) => l.textContent.startsWith(label))
  ?.closest("label").querySelector("input, select");
const runSteps = async (steps) => {
  for (const [kind, label, value] of steps) {
    const input = await until(() => control(label), label);
    if (kind === "select") {
      input.value = value;
      input.dispatchEvent(new Event("change", { bubbles: true }));
    } else {
      await typeInPage(input, value);
    }
    await frame();
  }
};`;

// For a step's script: `keys` counts the keys the page has taken (but Shift and Control),
// and `find(label)` is a field by its exact label: a form's field, a filter bar's, or a
// control named by its aria-label.
export const fieldsInPage = `let keys = 0;
  document.addEventListener("keydown", (e) => { if (e.key !== "Shift" && e.key !== "Control") keys++; }, true);
  const find = (label) => [...document.querySelectorAll(".campo-et")].find((l) => l.textContent === label)?.closest("label").querySelector("input, select")
    ?? [...document.querySelectorAll("label")].find((l) => l.textContent === label)?.control
    ?? document.querySelector("input[aria-label='" + label + "'], textarea[aria-label='" + label + "'], select[aria-label='" + label + "']");
`;

// The display's keyboard and mouse, driven by one helper for the window's life: XTest through
// ctypes, real key presses and clicks, which GTK hands to WebKitGTK's own editing. Each line
// sent is {keys, at}; the helper answers "ok" once the X server has them all.
interface Keyboard {
  send(line: string): Promise<string>;
  stop(): void;
}

const KEYBOARD_SCRIPT = [
  "import ctypes, json, sys",
  "x = ctypes.cdll.LoadLibrary('libX11.so.6')",
  "t = ctypes.cdll.LoadLibrary('libXtst.so.6')",
  "x.XOpenDisplay.restype = ctypes.c_void_p",
  "x.XStringToKeysym.restype = ctypes.c_ulong",
  "x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]",
  "x.XKeycodeToKeysym.restype = ctypes.c_ulong",
  "x.XKeycodeToKeysym.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int]",
  "t.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]",
  "t.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]",
  "t.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]",
  "d = x.XOpenDisplay(sys.argv[1].encode())",
  "x.XSetInputFocus(ctypes.c_void_p(d), ctypes.c_ulong(int(sys.argv[2], 16)), 2, 0)",
  "code = lambda name: x.XKeysymToKeycode(d, x.XStringToKeysym(name.encode()))",
  "def press(key, held=()):",
  "    for h in held: t.XTestFakeKeyEvent(d, h, 1, 0)",
  "    t.XTestFakeKeyEvent(d, key, 1, 0)",
  "    t.XTestFakeKeyEvent(d, key, 0, 0)",
  "    for h in held: t.XTestFakeKeyEvent(d, h, 0, 0)",
  "def spare_key(sym):",
  "    # A letter the display's keymap lacks (an accented one, say) goes on a keycode that holds nothing.",
  "    lo, hi = ctypes.c_int(), ctypes.c_int()",
  "    x.XDisplayKeycodes(ctypes.c_void_p(d), ctypes.byref(lo), ctypes.byref(hi))",
  "    for key in range(hi.value, lo.value - 1, -1):",
  "        if x.XKeycodeToKeysym(d, key, 0) == 0:",
  "            x.XChangeKeyboardMapping(ctypes.c_void_p(d), key, 1, (ctypes.c_ulong * 1)(sym), 1)",
  "            x.XSync(ctypes.c_void_p(d), 0)",
  "            return key",
  "    return 0",
  "names = {',': 'comma', '.': 'period', '$': 'dollar', ' ': 'space', '/': 'slash', '-': 'minus',",
  "         'Backspace': 'BackSpace', 'ArrowLeft': 'Left', 'ArrowRight': 'Right'}",
  "def run(keys, at):",
  "    for k in keys:",
  "        if k == 'Click':",
  "            t.XTestFakeMotionEvent(d, -1, at[0], at[1], 0)",
  "            t.XTestFakeButtonEvent(d, 1, 1, 0)",
  "            t.XTestFakeButtonEvent(d, 1, 0, 0)",
  "        elif k == 'SelectAll':",
  "            press(code('a'), [code('Control_L')])",
  "        elif len(k) > 1 and '+' in k:",
  "            *held, name = k.split('+')",
  "            if code(names.get(name, name)) == 0: return 'no key for ' + k",
  "            press(code(names.get(name, name)), [code(h + '_L') for h in held])",
  "        else:",
  "            sym = x.XStringToKeysym(names.get(k, k).encode())",
  "            # A character with no name of its own: its Latin-1 code, else its Unicode keysym.",
  "            if sym == 0 and len(k) == 1: sym = ord(k) if ord(k) < 0x100 else 0x1000000 + ord(k)",
  "            key = x.XKeysymToKeycode(d, sym)",
  "            if key == 0 and len(k) == 1: key = spare_key(sym)",
  "            if key == 0: return 'no key for ' + k",
  "            press(key, [code('Shift_L')] if x.XKeycodeToKeysym(d, key, 0) != sym else [])",
  "    x.XSync(ctypes.c_void_p(d), 0)",
  "    return 'ok'",
  "for line in sys.stdin:",
  "    c = json.loads(line)",
  "    print(run(c['keys'], c['at']), flush=True)",
].join("\n");

function startKeyboard(displayName: string, windowId: string): Keyboard {
  const child = spawn("python3", ["-c", KEYBOARD_SCRIPT, displayName, windowId], { stdio: ["pipe", "pipe", "pipe"] });
  const waiting: ((line: string) => void)[] = [];
  let out = "";
  let err = "";
  child.stderr.on("data", (d: Buffer) => (err += d.toString()));
  child.stdout.on("data", (d: Buffer) => {
    out += d.toString();
    for (let i = out.indexOf("\n"); i >= 0; i = out.indexOf("\n")) {
      waiting.shift()?.(out.slice(0, i));
      out = out.slice(i + 1);
    }
  });
  child.once("exit", () => { while (waiting.length > 0) waiting.shift()?.(`el teclado terminó: ${err}`); });
  return {
    send: (line) => new Promise((resolve) => {
      waiting.push(resolve);
      child.stdin.write(line + "\n");
    }),
    stop: () => { child.stdin.end(); },
  };
}

// With `accessibility` (a session bus's address) the window publishes its accessibility
// tree there, as a screen reader reads it; else it publishes none.
export async function startProgram(display: VirtualDisplay, user: UserHome = freshHome(),
  opts: { accessibility?: string } = {}): Promise<ProgramWindow> {
  const probeDir = mkdtempSync(join(tmpdir(), "zunda-probe-"));
  const bridge = opts.accessibility !== undefined ? { DBUS_SESSION_BUS_ADDRESS: opts.accessibility } : { NO_AT_BRIDGE: "1" };
  const child = spawn(join(binDir, "zadaz-ovoderuziv-probe"), ["--probe", probeDir], {
    // WebKitGTK's DMA-BUF renderer draws nothing that Xvfb shows, so screenshots
    // of the virtual display would be blank without the plain renderer.
    env: { ...user.env, DISPLAY: display.display, ...bridge, WEBKIT_DISABLE_DMABUF_RENDERER: "1" },
    stdio: ["ignore", "ignore", "pipe"],
  });
  let stderr = "";
  child.stderr?.on("data", (d: Buffer) => (stderr += d.toString()));
  const exited = new Promise<number | null>((resolve) => child.once("exit", (code) => resolve(code)));
  const deadline = Date.now() + START_MS;
  while (!existsSync(join(probeDir, "loaded"))) {
    if (child.exitCode !== null) throw new Error(`el programa terminó (${child.exitCode}): ${stderr}`);
    if (Date.now() > deadline) throw new Error(`la página no cargó: ${stderr}`);
    await sleep(100);
  }
  let next = 1;
  let keyboard: Keyboard | undefined;
  const windowId = () => {
    const id = mainWindowLine(display.display)?.trim().split(/\s+/)[0];
    if (!id) throw new Error("no se encontró la ventana");
    return id;
  };
  const win: ProgramWindow = {
    user,
    process: child,
    probeDir,
    exited,
    stderr: () => stderr,
    async step<T>(body: string, timeoutMs = STEP_MS): Promise<T> {
      const n = next++;
      writeFileSync(join(probeDir, `${n}.js.tmp`), body);
      spawnSync("mv", [join(probeDir, `${n}.js.tmp`), join(probeDir, `${n}.js`)]);
      const out = join(probeDir, `${n}.json`);
      const until = Date.now() + timeoutMs;
      while (!existsSync(out)) {
        if (child.exitCode !== null) throw new Error(`el programa terminó (${child.exitCode}): ${stderr}`);
        if (Date.now() > until) throw new Error(`el paso ${n} no terminó`);
        await sleep(50);
      }
      const r = JSON.parse(readFileSync(out, "utf8")) as { ok: boolean; value?: T; error?: string };
      if (!r.ok) throw new Error(r.error);
      return r.value as T;
    },
    screenshot(name: string, windowOnly = false): string {
      const dir = join(repoRoot, "build", "e2e-shots");
      mkdirSync(dir, { recursive: true });
      const file = join(dir, `${name}.png`);
      const g = windowOnly ? win.windowGeometry() : null;
      const crop = g ? ["-crop", `${g.width}x${g.height}+${g.x}+${g.y}`, "+repage"] : [];
      const r = spawnSync("import", ["-display", display.display, "-window", "root", ...crop, file]);
      if (r.status !== 0) throw new Error(`no se pudo tomar la captura: ${r.stderr}`);
      return file;
    },
    windowGeometry() {
      const m = mainWindowLine(display.display)?.match(/"([^"]+)":.*?\s(\d+)x(\d+)\+(-?\d+)\+(-?\d+)/);
      if (!m) return null;
      return { title: m[1], width: Number(m[2]), height: Number(m[3]), x: Number(m[4]), y: Number(m[5]) };
    },
    resize(width: number, height: number) {
      const id = windowId();
      // Xlib through ctypes: the display has no window manager, so the resize is the X server's own.
      const script = [
        "import ctypes, sys",
        "x = ctypes.cdll.LoadLibrary('libX11.so.6')",
        "x.XOpenDisplay.restype = ctypes.c_void_p",
        "d = x.XOpenDisplay(sys.argv[1].encode())",
        "x.XResizeWindow(ctypes.c_void_p(d), ctypes.c_ulong(int(sys.argv[2], 16)), int(sys.argv[3]), int(sys.argv[4]))",
        "x.XSync(ctypes.c_void_p(d), 0)",
      ].join("\n");
      const out = spawnSync("python3", ["-c", script, display.display, id, String(width), String(height)], { encoding: "utf8" });
      if (out.status !== 0) throw new Error(`no se pudo cambiar el tamaño: ${out.stderr}`);
    },
    async press(keys: readonly string[], click?: { x: number; y: number }) {
      const g = click === undefined ? null : win.windowGeometry();
      if (click !== undefined && g === null) throw new Error("no se encontró la ventana");
      const at = g === null || click === undefined ? [0, 0] : [Math.round(g.x + click.x), Math.round(g.y + click.y)];
      keyboard ??= startKeyboard(display.display, windowId());
      const reply = await keyboard.send(JSON.stringify({ keys, at }));
      if (reply !== "ok") throw new Error(`no se pudieron pulsar las teclas: ${reply}`);
    },
    async quit() {
      keyboard?.stop();
      writeFileSync(join(probeDir, "quit"), "");
      const t = setTimeout(() => child.kill("SIGKILL"), STEP_MS);
      const code = await exited;
      clearTimeout(t);
      return code;
    },
  };
  return win;
}
