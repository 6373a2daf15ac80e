// The real program under Xvfb: the window, the embedded page, the bridge and the
// page's storage across a restart.
import { spawn, spawnSync } from "node:child_process";
import { existsSync, mkdirSync, readdirSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { formatCases } from "../apps/desktop/ui/base/format.fixture";
import { bundleModules } from "./support/bundle";
import { binDir, databaseFile, freshHome } from "./support/paths";
import { saveRecords, startTestHost } from "./support/host";
import { START_MS, STEP_MS } from "./support/waits";
import { fieldsInPage, formInPage, startDisplay, startProgram, typeInPage, untilInPage, type ProgramWindow, type VirtualDisplay } from "./support/window";
import { expectOwnWalk, figureText, REWRITING_CASES, REWRITING_RECORDS, rewritingCaseName, typingKeys, UNDO_WALK, type Shown } from "./support/rewriting_fields";
import { ejecutarRetefuente } from "../apps/desktop/ui/withholding/run";
import { filaHistorial } from "../apps/desktop/ui/withholding/history";
import { crearSeleccion } from "../apps/desktop/ui/withholding/retefuente_concepts";
import { wholeAmountCases } from "../apps/desktop/ui/base/fields/whole_amount.fixture";
import { CENTAVOS, WATCH_SOURCE, expectKeyedSnapshots, keyStream, toolFields, withholdingFields, type KeyedSnapshot } from "./support/whole_pesos";

let display: VirtualDisplay;

// Keys in parts, each click a part of its own.
const clicksApart = (keys: readonly string[]): string[][] =>
  keys.reduce<string[][]>((parts, k) => {
    if (k === "Click") parts.push([k], []);
    else parts[parts.length - 1].push(k);
    return parts;
  }, [[]]).filter((p) => p.length > 0);

beforeAll(async () => {
  display = await startDisplay();
});
afterAll(() => display?.stop());

// The page's side of the steps that work a screen: the form's steps (support/window), settling,
// and typing one key at a time at the end of a field's text, as WebKitGTK's editing hands each
// to the page.
const SCREEN_STEPS = `
  ${untilInPage}
  ${typeInPage}
  ${formInPage}
  const settle = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  const typeAtEnd = async (input, keys) => {
    input.focus();
    input.value = "";
    input.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "deleteContentBackward" }));
    for (const key of keys) {
      input.value += key;
      input.setSelectionRange(input.value.length, input.value.length);
      input.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertText", data: key }));
      await new Promise((r) => requestAnimationFrame(r));
    }
  };
`;

// Real keys into the page's fields, through the display: a screen opened afresh from the
// rail, its form answered by the page's own events, a click at the right end of a field (the
// caret at the end of its text), keys pressed, and the watched fields' texts and the figure
// once the page has taken them all.
async function fieldKeys(win: ProgramWindow) {
  await win.step(`${untilInPage}
    ${typeInPage}
    ${formInPage}
    ${fieldsInPage}
    window.kit = {
      // From the home screen, so that the screen opens afresh.
      open: async (title, tab) => {
        await openScreen(title, tab);
        return true;
      },
      setup: async (steps) => {
        await runSteps(steps);
        return true;
      },
      // The point at the right end of a field's box, where a click leaves the caret at the end, once in view.
      point: async (label) => {
        const field = await until(() => find(label), label);
        field.scrollIntoView({ block: "center" });
        await frame();
        const r = field.getBoundingClientRect();
        return { x: r.right - 3, y: r.top + r.height / 2 };
      },
      clicked: (label) => until(() => document.activeElement === find(label), "el foco en " + label),
      // The fields' texts and the figure (null while there is none) once the page has taken count keys.
      taken: async (count, labels, figure) => {
        await until(() => keys >= count, count + " teclas");
        await frame();
        const shown = [...document.querySelectorAll(figure)];
        return [...labels.map((l) => find(l).value), shown.length === 0 ? null : shown.map((e) => e.innerText).join()];
      },
    };
    return true;
  `);
  const kit = <T,>(call: string, ...args: unknown[]) => win.step<T>(`return await window.kit.${call}(...${JSON.stringify(args)});`);
  let sent = 0;
  let watched: string[] = [];
  let figure = ".res-valor";
  const press = async (keys: readonly string[]) => {
    await win.press(keys);
    sent += keys.length;
    return kit<(string | null)[]>("taken", sent, watched, figure);
  };
  // Keys pressed into a field, after a click at its end; what the page then shows.
  const into = async (label: string, keys: readonly string[]) => {
    await win.press(["Click"], await kit("point", label));
    await kit("clicked", label);
    return press(keys);
  };
  return { kit, into, press, watch: (labels: string[], shows = ".res-valor") => { [watched, figure] = [labels, shows]; } };
}

describe("the program's window", () => {
  it("opens centred at 1280 by 800 with the page and a working bridge", async () => {
    const win = await startProgram(display);
    try {
      const page = await win.step<{ title: string; origin: string; version: unknown; shown: string | null }>(`
        ${untilInPage}
        const version = await window.__zundaInvoke("app_version", {});
        const shown = await until(() => document.querySelector(".riel .version")?.textContent, "la versión");
        return { title: document.title, origin: location.origin, version, shown };
      `);
      expect(page).toEqual({ title: "ZADAZ Ovoderuziv", origin: "zunda://localhost", version: { ok: true, value: "0.1.2" }, shown: "ZADAZ Ovoderuziv v0.1.2" });
      const g = win.windowGeometry();
      expect(g).toMatchObject({ title: "ZADAZ Ovoderuziv", width: 1280, height: 800, x: 160, y: 100 });
      // The home screen as the user first sees it, once painted.
      await win.step(`await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))); return true;`);
      win.screenshot("window-start");
    } finally {
      expect(await win.quit()).toBe(0);
    }
  });

  it("refuses a request without the start's key and ungranted shell operations", async () => {
    const win = await startProgram(display);
    try {
      const r = await win.step<unknown[]>(`
        const h = window.webkit.messageHandlers.zunda;
        const noKey = JSON.parse(await h.postMessage({ cmd: "app_version", args: "{}" }));
        const badKey = JSON.parse(await h.postMessage({ key: "00", cmd: "app_version", args: "{}" }));
        const setTitle = await window.__zundaInvoke("plugin:window|set_title", { title: "x" });
        const unknown = await window.__zundaInvoke("no_such_command", {});
        return [noKey, badKey, setTitle, unknown];
      `);
      expect(r).toEqual([
        { ok: false, error: "llamada rechazada" },
        { ok: false, error: "llamada rechazada" },
        { ok: false, error: "plugin:window|set_title not allowed" },
        { ok: false, error: "Command no_such_command not found" },
      ]);
    } finally {
      await win.quit();
    }
  });

  it("matches a command's name over its whole length: a NUL or a lone surrogate inside a name finds no command", async () => {
    const win = await startProgram(display);
    try {
      // Each name as sent, and as its refusal names it: a surrogate standing alone reads as U+FFFD.
      const names: [string, string][] = [
        ["app_version\u0000zzz", "app_version\u0000zzz"],
        ["list_received\u0000", "list_received\u0000"],
        ["app_version\u0000", "app_version\u0000"],
        ["list_received\ud800junk", "list_received\ufffdjunk"],
        ["app_version\udfff", "app_version\ufffd"],
        ["\udc00app_version", "\ufffdapp_version"],
        ["list_received\ud83d", "list_received\ufffd"],
        ["app_version\ud83d\ude00", "app_version\ud83d\ude00"],
      ];
      const r = await win.step<unknown[]>(`
        const names = ${JSON.stringify(names.map(([sent]) => sent))};
        const refused = [];
        for (const name of names) refused.push(await window.__zundaInvoke(name, { limit: 5 }));
        return [...refused, await window.__zundaInvoke("app_version", {})];
      `);
      expect(r).toEqual([
        ...names.map(([, shown]) => ({ ok: false, error: `Command ${shown} not found` })),
        { ok: true, value: "0.1.2" },
      ]);
      // Lone surrogates in the arguments reach the dispatcher as before: a command that reads
      // no argument answers, one that reads them finds no JSON object.
      expect(await win.step<unknown[]>(`return [
        await window.__zundaInvoke("app_version", { x: "\\ud800" }),
        await window.__zundaInvoke("list_received", { limit: 5, x: "\\udfff" }),
      ];`)).toEqual([
        { ok: true, value: "0.1.2" },
        { ok: false, error: "invalid args `limit` for command `list_received`: command list_received expected a value for key limit but the IPC call used a bytes payload" },
      ]);
    } finally {
      await win.quit();
    }
  });

  it("refuses to navigate off the page's origin", async () => {
    const win = await startProgram(display);
    try {
      await win.step(`location.href = "http://127.0.0.1:9/fuera"; return true;`);
      await new Promise((r) => setTimeout(r, 1000));
      expect(await win.step(`return location.href;`)).toBe("zunda://localhost/index.html");
    } finally {
      await win.quit();
    }
  });

  it("starts without HOME or XDG_CONFIG_HOME: no database path, the page's storage in a temporary folder removed at exit", async () => {
    const user = freshHome();
    const temp = join(user.home, "tmp");
    mkdirSync(temp);
    const { HOME: _h, XDG_CONFIG_HOME: _c, XDG_DATA_HOME: _d, ...rest } = user.env;
    const win = await startProgram(display, { ...user, env: { ...rest, TMPDIR: temp } });
    let code: number | null = null;
    try {
      const r = await win.step<{ sync: unknown; saved: unknown }>(`
        localStorage.setItem("prueba", "1");
        return { sync: await window.__zundaInvoke("sync_status", {}), saved: await window.__zundaInvoke("save_local_item", { payloadType: "supplier", payloadJson: '{"id":"p1"}', push: false }) };
      `);
      // No database path, so no reconnect server and no store: the commands say so.
      expect(r).toEqual({ sync: { ok: false, error: "unknown path" }, saved: { ok: false, error: "unknown path" } });
      const folders = readdirSync(temp).filter((n) => n.startsWith("zunda-webview-"));
      expect(folders).toHaveLength(1);
      expect(win.stderr()).toContain(
        `no hay carpeta de datos del usuario (HOME y XDG_DATA_HOME sin definir); los datos de la página se guardan en la carpeta temporal ${join(temp, folders[0])}, que se borra al salir.`);
    } finally {
      code = await win.quit();
    }
    expect(code).toBe(0);
    expect(readdirSync(temp).filter((n) => n.startsWith("zunda-webview-"))).toEqual([]);
  });

  // The data home or the cache home is a file: no folder can be made inside it.
  for (const { folder, variable, said } of [
    { folder: "storage", variable: "XDG_DATA_HOME",
      said: (dir: string, temp: string) => `no se pudo crear la carpeta de datos de la página ${dir}: Not a directory; los datos de la página se guardan en la carpeta temporal ${temp}, que se borra al salir.` },
    { folder: "cache", variable: "XDG_CACHE_HOME",
      said: (dir: string, temp: string) => `no se pudo crear la carpeta de caché de la página ${dir}: Not a directory; la caché de la página va a la carpeta temporal ${temp}, que se borra al salir.` },
  ]) it(`says what failed when the page's ${folder} folder cannot be made, and runs on a temporary one`, async () => {
    const user = freshHome();
    const temp = join(user.home, "tmp");
    mkdirSync(temp);
    const notFolder = join(user.home, "archivo");
    writeFileSync(notFolder, "");
    const win = await startProgram(display, { ...user, env: { ...user.env, [variable]: notFolder, TMPDIR: temp } });
    let code: number | null = null;
    try {
      // The database lives elsewhere and is not touched by this.
      expect(await win.step(`return await window.__zundaInvoke("save_local_item", { payloadType: "supplier", payloadJson: '{"id":"p1"}', push: false });`))
        .toMatchObject({ ok: true });
      const folders = readdirSync(temp).filter((n) => n.startsWith("zunda-webview-"));
      expect(folders).toHaveLength(1);
      expect(win.stderr()).toContain(said(join(notFolder, "com.revideduvaravaredirere.zunda.desktop", "webview"), join(temp, folders[0])));
      expect(win.stderr()).not.toContain("sin definir");
    } finally {
      code = await win.quit();
    }
    expect(code).toBe(0);
    expect(readdirSync(temp).filter((n) => n.startsWith("zunda-webview-"))).toEqual([]);
  });

  it("formats amounts, dates and day counts in WebKitGTK as in Node", async () => {
    const code = await bundleModules(["base/format.fixture.ts"], "zundaFormat");
    const win = await startProgram(display);
    try {
      const got = await win.step<unknown[]>(`${code}
        return zundaFormat.formatCases.map((c) => zundaFormat.runFormatCase(c));`);
      expect(got).toEqual(JSON.parse(JSON.stringify(formatCases.map((c) => c.expected))));
    } finally {
      await win.quit();
    }
  });

  it("answers commands of different names in the order sent, behind a slow save_download", async () => {
    const win = await startProgram(display);
    try {
      // 8 Mi symbols of Base64: 6 MiB of zeros to decode and write before the version's turn.
      const r = await win.step<{ order: string[]; saved: unknown; version: unknown }>(`
        const order = [];
        const answer = (name, reply) => (order.push(name), reply);
        const saved = window.__zundaInvoke("save_download", { name: "grande.bin", dataB64: "A".repeat(8 * 1024 * 1024) })
          .then((reply) => answer("save_download", reply));
        const version = window.__zundaInvoke("app_version", {}).then((reply) => answer("app_version", reply));
        return { saved: await saved, version: await version, order };
      `);
      expect(r).toEqual({
        order: ["save_download", "app_version"],
        saved: { ok: true, value: join(win.user.downloads, "grande.bin") },
        version: { ok: true, value: "0.1.2" },
      });
      expect(statSync(join(win.user.downloads, "grande.bin")).size).toBe(6 * 1024 * 1024);
    } finally {
      await win.quit();
    }
  });

  it("keeps the order sent while saves wait on a locked store: the version asked after them waits too", async () => {
    const win = await startProgram(display);
    const item = (id: string) => ({ payloadType: "organizer_item", push: false,
      payloadJson: JSON.stringify({ id, title: id, updatedAt: "2026-03-01T10:00:00.000Z" }) });
    try {
      expect(await win.step(`return await window.__zundaInvoke("save_local_item", ${JSON.stringify(item("primero"))});`))
        .toEqual({ ok: true, value: "local:organizer_item:primero:2026-03-01T10:00:00.000Z" });
      // Another program holds the file's write lock until the test lets it go.
      const locker = spawn("sqlite3", [databaseFile(win.user)], { stdio: ["pipe", "pipe", "inherit"] });
      const locked = new Promise<void>((ok) => locker.stdout.on("data", (d: Buffer) => d.toString().includes("bloqueado") && ok()));
      // The lock waits out the program's own readings (the page polls the store); without a wait of its own
      // the shell's BEGIN fails at once on a reading and takes no lock.
      locker.stdin.write(".timeout 20000\n.bail on\nBEGIN EXCLUSIVE;\n.print bloqueado\n");
      await locked;
      // The page says it is about to send the saves by a download the test can see.
      const started = join(win.user.downloads, "empezado.txt");
      const step = win.step<{ version: boolean; saved: string[]; order: string[]; versionAt: number }>(`
        await window.__zundaInvoke("save_download", { name: "empezado.txt", dataB64: "AA==" });
        const order = [];
        const saves = ${JSON.stringify(["a", "b", "c"].map(item))}.map((args, i) =>
          window.__zundaInvoke("save_local_item", args).then((reply) => (order.push("abc"[i]), reply.ok ? reply.value : reply.error)));
        const version = await window.__zundaInvoke("app_version", {});
        const versionAt = Date.now();
        order.push("versión");
        const saved = await Promise.all(saves);
        return { version: version.ok, saved, order, versionAt };
      `);
      await expect.poll(() => existsSync(started), { timeout: STEP_MS, interval: 20 }).toBe(true);
      // The saves are sent now and wait on the lock, which is held a second more: well within the store's busy wait.
      await new Promise((r) => setTimeout(r, 1000));
      const releasedAt = Date.now();
      locker.stdin.end("COMMIT;\n");
      const r = await step;
      expect(r.saved).toEqual(["a", "b", "c"].map((id) => `local:organizer_item:${id}:2026-03-01T10:00:00.000Z`));
      // The saves waited for the lock and kept their order; the version, sent
      // after them, is answered after them, so only once the lock was let go.
      expect(r.versionAt).toBeGreaterThanOrEqual(releasedAt - 5);
      expect(r.version).toBe(true);
      expect(r.order).toEqual(["a", "b", "c", "versión"]);
    } finally {
      await win.quit();
    }
  });

  it("shows date fields as dd/mm/aaaa, an empty one empty, at both window sizes", async () => {
    const win = await startProgram(display);
    try {
      for (const [width, height] of [[1280, 800], [960, 640]]) {
        win.resize(width, height);
        // Typed as the keyboard would: the value, then the input event the page listens to.
        const got = await win.step<Record<string, unknown>>(`
          ${untilInPage}
          ${typeInPage}
          ${formInPage}
          const field = (text) => [...document.querySelectorAll(".campo-et")].find((l) => l.textContent === text).closest("label").querySelector("input");
          const type = (input, text) => {
            input.value = text;
            input.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertText", data: text }));
          };
          await openScreen("Intereses de mora");
          const pago = field("Fecha de pago");
          const today = pago.value;
          const due = field("Fecha de vencimiento");
          const empty = { type: due.type, value: due.value, placeholder: due.placeholder, shown: due.matches(":placeholder-shown") };
          await openScreen("Sanción por extemporaneidad");
          type(field("Fecha de vencimiento"), "10/04/2026");
          type(field("Fecha de presentación"), "15/06/2026");
          type(field("Impuesto o retención a cargo"), "10000000");
          const sanction = await until(() => document.querySelector(".res .res-valor")?.textContent, "la sanción");
          await openScreen("Sanción por corrección");
          type(field("Fecha de vencimiento"), "10/03/2026");
          type(field("Presentación de la declaración inicial"), "31/02/2026");
          const error = await until(() => document.querySelector(".herr .campo-ayuda.pendiente")?.textContent, "el aviso de la fecha");
          await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
          return { size: [innerWidth, innerHeight], today, empty, sanction, error };
        `);
        expect(got).toMatchObject({
          size: [width, height],
          empty: { type: "text", value: "", placeholder: "dd/mm/aaaa", shown: true },
          sanction: "$ 1.500.000",
          error: "Esa fecha no existe en el calendario: 31/02/2026.",
        });
        expect(got.today).toMatch(/^\d{2}\/\d{2}\/\d{4}$/);
        win.screenshot(`window-dates-${width}`, true);
      }
    } finally {
      await win.quit();
    }
  });

  it("wraps a rule's id and its RuleSet line inside the result card, in the history's detail and in the calculator, in WebKitGTK", async () => {
    const user = freshHome();
    const host = await startTestHost(user);
    const { snapshot } = ejecutarRetefuente({
      fecha: "2026-02-20", fechaProcedencia: "user", baseTexto: "1.500.000",
      respuestas: { payerIsSimple: "no", payerIsIncomeWithholdingAgent: "yes" }, seleccion: crearSeleccion("bienes", "ordinario"),
    }, { ahora: new Date("2026-03-01T10:00:00.000Z") });
    const saved = await host.invoke("save_tax_snapshot", { rowJson: JSON.stringify(filaHistorial(snapshot, { proveedor: "Ferretería El Tornillo", nota: "" })) });
    await host.stop();
    expect(saved.ok).toBe(true);
    const win = await startProgram(display, user);
    // The page's side: the card's rule line, and how far its farthest line reaches past its padding.
    const measure = `
      const card = await until(() => document.querySelector(CARD));
      const rule = await until(() => [...card.querySelectorAll("tr")].find((tr) => tr.querySelector("th")?.textContent === "Regla" && tr.querySelector("td").textContent.includes("_v")));
      const s = getComputedStyle(card);
      const edge = card.getBoundingClientRect().right - parseFloat(s.borderRightWidth) - parseFloat(s.paddingRight);
      const range = document.createRange();
      range.selectNodeContents(card);
      rule.scrollIntoView({ block: "center" });
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      return { size: [innerWidth, innerHeight], rule: rule.querySelector("td").textContent,
        past: Math.max(0, ...[...range.getClientRects()].map((r) => r.right - edge)), right: card.getBoundingClientRect().right };`;
    try {
      for (const [width, height] of [[1280, 800], [960, 640]]) {
        win.resize(width, height);
        const history = await win.step<Record<string, unknown>>(`${SCREEN_STEPS}
          await openScreen("Historial tributario");
          (await until(() => document.querySelector(".hist-cuerpo tbody tr td"))).click();
          const CARD = ".hist-detalle .ret-tarjeta";
          ${measure}`);
        win.screenshot(`window-historial-detalle-${width}`, true);
        const calculator = await win.step<Record<string, unknown>>(`${SCREEN_STEPS}
          await openScreen("Retenciones");
          await runSteps([["select", "Concepto", "bienes"], ["select", "¿Qué tipo de bien es?", "ordinario"],
            ["fill", "Base (antes de IVA)", "1500000"], ["select", "¿El perfil que paga está en el régimen SIMPLE de tributación?", "no"],
            ["select", "¿El perfil que paga es agente de retención en la fuente a título de renta?", "yes"]]);
          const CARD = ".ret-resultado .ret-tarjeta";
          ${measure}`);
        win.screenshot(`window-retefuente-regla-${width}`, true);
        for (const [name, got] of [["history", history], ["calculator", calculator]] as const) {
          expect(got, `${name} at ${width}`).toMatchObject({ size: [width, height], rule: "Compra de bienes ordinarios · RF_PURCHASE_GENERAL_DOMESTIC_v1" });
          expect(got.past, `${name} at ${width}`).toBeLessThanOrEqual(0.5);
          expect(got.right, `${name} at ${width}`).toBeLessThanOrEqual(width);
        }
      }
    } finally {
      await win.quit();
    }
  });

  // One program for the twelve fields, each field a test of its own: on a loaded machine a
  // field typed key by key takes minutes, and one limit for all twelve would cut the last ones short.
  describe("takes the table's display keys in every whole-peso field, typed and clicked on the display in WebKitGTK", () => {
    let win: ProgramWindow;
    // The table's cases marked for the display, in every field: the browser tests type the whole table.
    const stream = keyStream(wholeAmountCases.filter((c) => c.display));
    const keys = stream.flatMap((e) => e.keys);
    const kit = <T,>(call: string, ...args: unknown[]) => win.step<T>(`return await window.kit.${call}(...${JSON.stringify(args)});`);

    beforeAll(async () => {
      win = await startProgram(display);
      // The page's side of the steps below, kept on window between them.
      await win.step(`${SCREEN_STEPS}
        ${WATCH_SOURCE}
        let field = null;
        window.kit = {
          // A tool, or a tab of the withholding screen, opened afresh from the home screen.
          open: (title) => railEntry(title) !== undefined ? openScreen(title) : openScreen("Retenciones", title),
          setup: (steps) => runSteps(steps),
          // The field watched, with the focus in it.
          watch: async (label, area, noAmount) => {
            field = await until(() => control(label), label);
            field.focus();
            window.__wholePesoWatch.start(field, area, noAmount);
            return true;
          },
          // The field in view, and the point at the right end of its box, where a click leaves the caret at the
          // end; asked afresh before each click, since what the screen shows above the field may move it.
          point: async () => {
            field.scrollIntoView({ block: "center" });
            await settle();
            const r = field.getBoundingClientRect();
            return { x: r.right - 3, y: r.top + r.height / 2 };
          },
          // The presses taken once the page has taken count presses (or none came for a minute and a half:
          // a busy machine may hold the keys back that long), and where the next click goes.
          taken: async (count) => {
            let seen = -1;
            let since = Date.now();
            while (window.__wholePesoWatch.keys() < count && Date.now() - since < 90000) {
              if (window.__wholePesoWatch.keys() !== seen) [seen, since] = [window.__wholePesoWatch.keys(), Date.now()];
              await new Promise((r) => setTimeout(r, 20));
            }
            return { keys: window.__wholePesoWatch.keys(), point: await window.kit.point() };
          },
          // What each entry left, once the page has taken every key.
          typed: async (count) => ({ keys: (await window.kit.taken(count)).keys, snaps: window.__wholePesoWatch.finish() }),
          // What WebKitGTK hands the page for a paste: the text and its input event.
          paste: async (text) => {
            field.value = text;
            field.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertFromPaste" }));
            await settle();
            return { value: field.value, invalid: field.getAttribute("aria-invalid") };
          },
        };
        return true;
      `);
    });
    afterAll(() => win?.quit());

    it.each([...withholdingFields, ...toolFields])("$screen, $field", async (target) => {
      await kit("open", target.screen);
      await kit("setup", target.setup);
      await kit("watch", target.field, target.area, target.noAmount);
      // WebKitGTK hands the page a click before keys pressed ahead of it: a click waits for the keys
      // before it to be taken, and the keys after it for the click, as a hand moves between them.
      let sent = 0;
      let clicks = 0;
      let at = await kit<{ x: number; y: number }>("point");
      for (const part of clicksApart(keys)) {
        // Each click a dozen pixels from the one before, both past the text's end: GTK takes two
        // clicks at one spot within its double-click time for a double click, which selects a word.
        const shift = part[0] === "Click" ? 12 * (clicks++ % 2) : 0;
        await win.press(part, { x: at.x - shift, y: at.y });
        sent += part.length;
        const taken = await win.step<{ keys: number; point: { x: number; y: number } }>(`return await window.kit.taken(${sent});`);
        expect(taken.keys, target.field).toBe(sent);
        at = taken.point;
      }
      const got = await win.step<{ keys: number; snaps: KeyedSnapshot[] }>(`return await window.kit.typed(${keys.length});`, 300_000);
      expect(got.keys, target.field).toBe(keys.length);
      expectKeyedSnapshots(`${target.screen}, ${target.field}`, target, stream, got.snaps);
      expect(await kit("paste", "1,500,000"), target.field).toEqual({ value: "1,500,000", invalid: null });
      expect(await kit("paste", CENTAVOS), target.field).toEqual({ value: CENTAVOS, invalid: "true" });
    });
  });

  it("steps a whole-peso field's own undo list for WebKitGTK's own undo and redo commands and for Ctrl+Y", async () => {
    const win = await startProgram(display);
    try {
      const at = await win.step<{ x: number; y: number }>(`${SCREEN_STEPS}
        await openScreen("Préstamo y cuotas");
        const field = await until(() => control("Valor del préstamo"), "Valor del préstamo");
        let keys = 0;
        document.addEventListener("keydown", (e) => { if (e.key !== "Shift" && e.key !== "Control") keys++; }, true);
        // The field once the page has taken count keys, with its caret.
        window.kit = {
          taken: async (count) => {
            await until(() => keys >= count, count + " teclas");
            await settle();
            return [field.value, field.selectionStart, field.selectionEnd];
          },
          // A click is taken before the keys after it, as a hand moves from the mouse to the keys.
          clicked: () => until(() => document.activeElement === field, "el foco en el campo"),
          command: async (name) => {
            document.execCommand(name);
            await settle();
            return [field.value, field.selectionStart, field.selectionEnd];
          },
        };
        field.scrollIntoView({ block: "center" });
        await settle();
        const r = field.getBoundingClientRect();
        return { x: r.right - 3, y: r.top + r.height / 2 };
      `);
      const kit = <T,>(call: string, arg?: unknown) => win.step<T>(`return await window.kit.${call}(${JSON.stringify(arg)});`);
      await win.press(["Click"], at);
      await kit("clicked");
      const typed = [..."1500000", "Home", "ArrowRight", "ArrowRight", "Backspace"];
      await win.press(typed);
      expect(await kit("taken", typed.length)).toEqual(["500.000", 0, 0]);
      // The engine's own commands, as its menu gives them, step the field's list: the text and caret before the edit, and after it.
      expect(await kit("command", "undo")).toEqual(["1.500.000", 2, 2]);
      expect(await kit("command", "redo")).toEqual(["500.000", 0, 0]);
      await win.press(["Control+z"]);
      expect(await kit("taken", typed.length + 1)).toEqual(["1.500.000", 2, 2]);
      await win.press(["Control+y"]);
      expect(await kit("taken", typed.length + 2)).toEqual(["500.000", 0, 0]);
      for (const [width, height] of [[1280, 800], [960, 640]]) {
        win.resize(width, height);
        expect(await kit("command", "undo")).toEqual(["1.500.000", 2, 2]);
        win.screenshot(`window-monto-deshecho-${width}`, true);
        await kit("command", "redo");
      }
    } finally {
      await win.quit();
    }
  });

  it("undoes and redoes typing with the desktop's keys in a plain field, a search box and a whole-peso field, each its own", async () => {
    const win = await startProgram(display);
    try {
      const { kit, into, press, watch } = await fieldKeys(win);
      const [amount, months, rate] = ["Valor del préstamo", "Plazo en meses", "Tasa (%)"];
      await kit("open", "Préstamo y cuotas");
      watch([amount, months, rate]);
      expect(await into(amount, [..."1500000"])).toEqual(["1.500.000", "", "", null]);
      // The whole-peso field's own list: its last edit, back and forth.
      expect(await press(["Control+z"])).toEqual(["150.000", "", "", null]);
      expect(await press(["Control+Shift+z"])).toEqual(["1.500.000", "", "", null]);
      await into(months, [..."12"]);
      const figure = (await into(rate, [..."24,5"]))[3];
      expect(figure).toMatch(/^\$ \d/);
      // Plain fields: their own lists, a run of typing one step.
      expect(await press(["Control+z"])).toEqual(["1.500.000", "12", "", null]);
      expect(await press(["Control+Shift+z"])).toEqual(["1.500.000", "12", "24,5", figure]);
      expect(await press(["Control+z"])).toEqual(["1.500.000", "12", "", null]);
      expect(await press(["Control+y"])).toEqual(["1.500.000", "12", "24,5", figure]);
      // Past the rate's own edit nothing changes: the other fields' edits are theirs alone.
      expect(await press(["Control+z", "Control+z", "Control+z", "Control+z"])).toEqual(["1.500.000", "12", "", null]);
      expect(await into(amount, ["Control+z"])).toEqual(["150.000", "12", "", null]);
      win.screenshot("window-deshacer-prestamo-1280", true);

      const search = "Buscar en facturas";
      await kit("open", "Facturas");
      watch([search]);
      expect(await into(search, [..."papelería"])).toEqual(["papelería", null]);
      expect(await press(["Control+z"])).toEqual(["", null]);
      expect(await press(["Control+Shift+z"])).toEqual(["papelería", null]);
      win.screenshot("window-busqueda-rehecha-1280", true);
      win.resize(960, 640);
      expect(await press(["Control+z"])).toEqual(["", null]);
      expect(await press(["Control+y"])).toEqual(["papelería", null]);
      win.screenshot("window-busqueda-rehecha-960", true);
    } finally {
      await win.quit();
    }
  });

  // One program for every field that rewrites its text, each field a test of its own: on a loaded
  // machine a field walked key by key takes minutes, and one limit for all would cut the last ones short.
  describe("steps the own undo list of every field that rewrites its text with the desktop's keys, at 1280 by 800", () => {
    let win: ProgramWindow;
    let keys: Awaited<ReturnType<typeof fieldKeys>>;
    beforeAll(async () => {
      // The invoices the records' filters count, in the program's store before it starts.
      const user = freshHome();
      const host = await startTestHost(user);
      try {
        await saveRecords(host, REWRITING_RECORDS);
      } finally {
        await host.stop();
      }
      win = await startProgram(display, user);
      keys = await fieldKeys(win);
    });
    afterAll(() => win?.quit());

    // Typed key by key, left, clicked back, undone and redone: each text on the way with the figure it gave while typed.
    it.each(REWRITING_CASES.map((c) => [rewritingCaseName(c), c] as const))("%s", async (_, c) => {
      const { kit, into, press, watch } = keys;
      expect(win.windowGeometry()).toMatchObject({ width: 1280, height: 800 });
      await kit("open", c.entry, c.tab);
      await kit("setup", c.setup);
      watch([c.field], c.figure);
      const shown = ([text, figure]: (string | null)[]): Shown => ({ text: text!, figure: figureText([figure ?? ""]) });
      const typed = [shown(await into(c.field, []))];
      for (const key of typingKeys(c, typed[0].text)) typed.push(shown(await press([key])));
      expect(shown(await into(c.field, []))).toEqual(typed[typed.length - 1]);
      const walked = [];
      for (const key of UNDO_WALK) walked.push(shown(await press([key])));
      expectOwnWalk(c, typed, walked);
      win.screenshot(`window-deshacer-propio-${c.tab ?? c.entry}-${c.field}-1280`.replace(/[^\w-]+/g, "-"), true);
    });

    // After the months' own walk, the rate, a plain field: past its own edit nothing changes, and
    // its redo comes at the first press.
    it("redoes the rate at the first press after undos that found nothing to undo", async () => {
      const { kit, into, press, watch } = keys;
      await kit("open", "Préstamo y cuotas");
      watch([]);
      await into("Valor del préstamo", [..."1500000"]);
      await into("Plazo en meses", [..."3x6", "Tab"]);
      await into("Plazo en meses", [...UNDO_WALK]);
      watch(["Valor del préstamo", "Plazo en meses", "Tasa (%)"]);
      const figure = (await into("Tasa (%)", [..."24,5"]))[3];
      expect(figure).toMatch(/^\$ \d/);
      const undone = await press(["Control+z", "Control+z", "Control+z", "Control+z", "Control+z", "Control+z"]);
      expect(undone).toEqual(["1.500.000", "36", "", null]);
      expect(await press(["Control+Shift+z"])).toEqual(["1.500.000", "36", "24,5", figure]);
      expect(await press(["Control+z", "Control+z", "Control+z"])).toEqual(["1.500.000", "36", "", null]);
      expect(await press(["Control+y"])).toEqual(["1.500.000", "36", "24,5", figure]);
      win.screenshot("window-tasa-rehecha-1280", true);
    });
  });

  it("reads a date typed key by key, year first or day first, in WebKitGTK", async () => {
    const win = await startProgram(display);
    try {
      const got = await win.step<[string, string, string | null][]>(`${SCREEN_STEPS}
        await openScreen("Sanción por extemporaneidad");
        const input = [...document.querySelectorAll(".campo-et")].find((l) => l.textContent === "Fecha de vencimiento").closest("label").querySelector("input");
        const out = [];
        for (const keys of ["2026-03-05", "05032026", "05/03/2026"]) {
          await typeAtEnd(input, keys);
          const typed = input.value;
          input.blur();
          await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
          out.push([typed, input.value, input.getAttribute("aria-invalid")]);
        }
        return out;
      `);
      expect(got).toEqual([
        ["2026-03-05", "05/03/2026", null],
        ["05/03/2026", "05/03/2026", null],
        ["05/03/2026", "05/03/2026", null],
      ]);
      // The correction's longest DIAN action, chosen: the select makes room for its whole text.
      const fit = await win.step<{ needed: number; room: number }>(`
        ${untilInPage}
        ${typeInPage}
        ${formInPage}
        await openScreen("Sanción por corrección");
        await runSteps([["select", "Actuación de la DIAN", "despues_emplazamiento"]]);
        const e = control("Actuación de la DIAN");
        const s = getComputedStyle(e);
        const probe = document.createElement("div");
        probe.textContent = e.selectedOptions[0].text;
        Object.assign(probe.style, { position: "absolute", visibility: "hidden", font: s.font, lineHeight: s.lineHeight,
          width: (e.clientWidth - parseFloat(s.paddingLeft) - parseFloat(s.paddingRight)) + "px" });
        document.body.append(probe);
        const needed = probe.getBoundingClientRect().height;
        probe.remove();
        return { needed, room: e.clientHeight - parseFloat(s.paddingTop) - parseFloat(s.paddingBottom) };
      `);
      expect(fit.room).toBeGreaterThanOrEqual(fit.needed - 0.5);
      win.screenshot("window-correccion", true);
    } finally {
      await win.quit();
    }
  });

  it("keeps the page's local storage across a restart", async () => {
    const user = freshHome();
    const first = await startProgram(display, user);
    await first.step(`localStorage.setItem("zunda.prueba.v1", "guardado"); return true;`);
    await first.quit();
    const second = await startProgram(display, user);
    try {
      expect(await second.step(`return localStorage.getItem("zunda.prueba.v1");`)).toBe("guardado");
    } finally {
      await second.quit();
    }
  });

  it("keeps the web view's cache under the user's cache home, and none among the user's data", async () => {
    const user = freshHome();
    const id = "com.revideduvaravaredirere.zunda.desktop";
    const data = join(user.home, ".local", "share", id);
    const cache = join(user.home, ".cache", id);
    // Where earlier builds kept the cache: it goes.
    mkdirSync(join(data, "webview-cache", "WebKitCache"), { recursive: true });
    const win = await startProgram(display, user);
    try {
      await win.step(`localStorage.setItem("zunda.prueba.v1", "guardado"); return true;`);
    } finally {
      await win.quit();
    }
    const under = (dir: string): string[] => readdirSync(dir, { recursive: true, encoding: "utf8" });
    expect(under(data).filter((p) => /cach/i.test(p))).toEqual([]);
    expect(under(data)).toContain("webview");
    expect(readdirSync(cache)).toEqual(["webview"]);
    expect(under(cache)).toContain(join("webview", "WebKitCache"));
    expect(statSync(join(cache, "webview")).mode & 0o777).toBe(0o700);
  });
});

describe("start-up failures", () => {
  it("ends with code 101 and the shell's text when there is no display", () => {
    const r = spawnSync(join(binDir, "zadaz-ovoderuziv"), [], { env: { ...freshHome().env, DISPLAY: "" }, encoding: "utf8", timeout: START_MS });
    expect(r.status).toBe(101);
    expect(r.stderr).toContain("error al ejecutar ZADAZ Ovoderuziv: ");
  });
});
