// The keyboard's place in the program's window (WebKitGTK), at 960 by 640 and at 1280
// by 800, with real key presses, over a store filled as the phone fills it: the loan's
// amortization table over 360 months is reached by Tab from "Plazo en meses", the
// accessibility tree reads its name, End shows month 360 and Home month 1, and Down at
// its end goes on to what holds it; a sort button reached by Tab at a table's right edge
// stands wholly in view; "Guardar en el historial" pressed with Return keeps the focus on
// every tool and withholding tab that saves; and "Crear mi código" and "Cancelar" under
// "Cambiar mis claves…" hand the focus on to what they brought.
import { spawn, spawnSync, type ChildProcess } from "node:child_process";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startTestHost } from "./support/host";
import { FOCUS_VIEW, type FocusView } from "./support/keyboard_sweep";
import { freshHome } from "./support/paths";
import type { FormStep } from "./support/form_steps";
import { VIEW_CASES, filledSteps } from "./support/result_view";
import { RETEFUENTE_365 } from "./support/scroll_boxes";
import { fillPhoneStore } from "./support/tables";
import { formInPage, startDisplay, startProgram, typeInPage, untilInPage, type ProgramWindow, type VirtualDisplay } from "./support/window";
import { START_MS } from "./support/waits";

// Every tool and withholding tab that saves to the history, each filled to its result;
// ReteFuente, the tab the withholding screen opens with, over its longest one.
const OWN: Partial<Record<string, { tab: string; steps: readonly FormStep[] }>> = { ReteFuente: { tab: "ReteFuente", steps: RETEFUENTE_365 } };
// ReteICA reaches no amount yet (no municipality's rate is determined), so it offers no save.
const UNSAVED = VIEW_CASES.filter((c) => c.name === "ReteICA");
const SAVES = VIEW_CASES.filter((c) => !UNSAVED.includes(c))
  .map((c) => ({ name: c.name, screen: c.entry, tab: c.tab, steps: filledSteps(c), shot: c.shot, ...OWN[c.name] }));
// The withholding tabs that calculate nothing, and so save nothing (the history's tab shows its count).
const NO_SAVE_TABS = ["Calendario municipal", "Historial"];
// How long the focus keeper may take to hand the focus on, on a busy machine.
const HANDED_MS = 30_000;

// The focused object of the program's accessibility tree, as a screen reader finds it:
// its role and name. Rows and cells are not walked (the table has 360 of them).
const FOCUSED = `
import json, sys, gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi
skip = {Atspi.Role.TABLE_ROW, Atspi.Role.TABLE_CELL, Atspi.Role.TABLE, Atspi.Role.ROW_HEADER, Atspi.Role.COLUMN_HEADER}
# The deepest focused object: the window's own containers (its frame, the web view's pane) hold the focus too.
def walk(node, depth=0):
    try:
        if node.get_role() in skip or depth > 60:
            return None
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            found = walk(child, depth + 1) if child is not None else None
            if found is not None:
                return found
        if node.get_state_set().contains(Atspi.StateType.FOCUSED):
            return node
    except Exception:
        return None
    return None
desktop = Atspi.get_desktop(0)
for i in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(i)
    found = walk(app) if app is not None else None
    if found is not None:
        print(json.dumps({"role": found.get_role_name(), "name": found.get_name()}))
        sys.exit(0)
print(json.dumps(None))
`;

describe("the keyboard's place in the program's window", () => {
  let display: VirtualDisplay;
  let bus: ChildProcess;
  let address: string;
  let win: ProgramWindow;
  const user = freshHome();

  beforeAll(async () => {
    display = await startDisplay();
    const host = await startTestHost(user);
    await fillPhoneStore(host);
    await host.stop();
    // A session bus of the test's own, where the window publishes its accessibility tree.
    bus = spawn("dbus-daemon", ["--session", "--nofork", "--print-address=1"], { env: user.env, stdio: ["ignore", "pipe", "ignore"] });
    address = await new Promise<string>((resolve, reject) => {
      let text = "";
      bus.stdout!.on("data", (d: Buffer) => {
        text += d.toString();
        if (text.includes("\n")) resolve(text.trim());
      });
      bus.once("exit", (code) => reject(new Error(`dbus-daemon terminó (${code})`)));
      setTimeout(() => reject(new Error("dbus-daemon no arrancó")), START_MS).unref();
    });
    win = await startProgram(display, user, { accessibility: address });
    await win.step(KIT);
  });
  afterAll(async () => {
    await win?.quit();
    bus?.kill("SIGTERM");
    display?.stop();
  });

  const KIT = `
    ${untilInPage}
    ${typeInPage}
    ${formInPage}
    const table = () => document.querySelector(".amortizacion");
    const button = (text) => [...document.querySelectorAll(".hoja-cuerpo button")].find((b) => b.textContent.trim() === text);
    window.kit = {
      until,
      focusView: async () => { await frame(); return (${FOCUS_VIEW})(); },
      // A screen opened afresh, with \`tab\` the withholding tab of that name.
      screen: async (screen, tab) => { await openScreen(screen, tab); return true; },
      focusButton: async (text) => { (await until(() => button(text), text)).focus(); await frame(); return true; },
      fill: async (steps) => { await runSteps(steps); return true; },
      saved: () => until(() => button("Guardado en el historial"), "el registro guardado").then(() => true),
      shown: (text) => until(() => button(text), text).then(() => true),
      // The result card's headline once drawn, and whether the screen offers to save it.
      result: async () => {
        await frame();
        const headline = await until(() => document.querySelector(".ret-resultado .ret-tarjeta .ret-grande")?.textContent.trim(), "el resultado");
        return { headline, saves: button("Guardar en el historial") !== undefined };
      },
      // The rail's tools (the entries under "Herramientas" but the withholding screen) and the withholding tabs.
      calculators: async () => {
        await openScreen("Retenciones");
        const rail = [...document.querySelectorAll(".riel-entradas > *")];
        const from = rail.findIndex((e) => e.classList.contains("grupo") && e.textContent.trim() === "Herramientas");
        const tools = rail.slice(from + 1).filter((e) => e.classList.contains("entrada"))
          .map((e) => e.querySelector(".entrada-texto").textContent.trim()).filter((t) => t !== "Retenciones");
        const tabs = [...document.querySelectorAll(".hoja-cuerpo [role=tab]")].map((t) => t.textContent.trim());
        return { tools, tabs };
      },
      open: async () => {
        await openScreen("Préstamo y cuotas");
        await runSteps([["fill", "Valor del préstamo", "150000000"], ["fill", "Tasa (%)", "24,5"], ["fill", "Plazo en meses", "360"]]);
        await until(() => table()?.querySelectorAll("tbody tr").length === 360, "los 360 meses");
        return true;
      },
      focusMonths: async () => { control("Plazo en meses").focus(); await frame(); return true; },
      // The table: whether it has the focus, the first and last months wholly shown in it,
      // and how far it and what holds it are scrolled.
      view: async () => {
        await frame();
        const box = table();
        const b = box.getBoundingClientRect();
        const head = box.querySelector("thead").getBoundingClientRect().bottom;
        const shown = [...box.querySelectorAll("tbody tr")].filter((r) => {
          const x = r.getBoundingClientRect();
          return x.top >= head - 1 && x.bottom <= b.top + box.clientTop + box.clientHeight + 1;
        }).map((r) => r.firstElementChild.textContent);
        let outer = 0;
        for (let p = box.parentElement; p !== null; p = p.parentElement) outer += p.scrollTop;
        let room = 0;
        for (let p = box.parentElement; p !== null; p = p.parentElement) {
          const s = getComputedStyle(p).overflowY;
          if (s === "auto" || s === "scroll") room += p.scrollHeight - p.clientHeight - p.scrollTop;
        }
        return { focused: document.activeElement === box, first: shown[0], last: shown[shown.length - 1], top: box.scrollTop, outer, room };
      },
    };
    return true;
  `;
  const view = () => win.step<{ focused: boolean; first: string; last: string; top: number; outer: number; room: number }>(`return await window.kit.view();`);
  const focused = (): { role: string; name: string } | null => {
    const r = spawnSync("/usr/bin/python3", ["-c", FOCUSED], {
      env: { ...user.env, DISPLAY: display.display, DBUS_SESSION_BUS_ADDRESS: address }, encoding: "utf8", timeout: START_MS,
    });
    return JSON.parse(r.stdout.trim() || "null");
  };

  it.each([[960, 640], [1280, 800]] as const)("at %d by %d: Tab reaches the named table, End shows month 360, Home month 1, Down at its end goes on", async (width, height) => {
    win.resize(width, height);
    await win.step(`return await window.kit.open();`);
    await win.step(`return await window.kit.focusMonths();`);
    let seen = await view();
    for (let i = 0; i < 6 && !seen.focused; i++) {
      await win.press(["Tab"]);
      seen = await view();
    }
    expect(seen.focused, "the Tab from «Plazo en meses» reaches the table").toBe(true);
    expect(focused(), "the table as the accessibility tree reads it").toMatchObject({ name: "Tabla de amortización" });
    await win.press(["End"]);
    const end = await view();
    expect(end.last, "End shows month 360").toBe("360");
    win.screenshot(`ventana-tabla-amortizacion-fin-${width}`, true);
    await win.press(["Home"]);
    const home = await view();
    expect(home).toMatchObject({ first: "1", top: 0 });
    await win.press(["End"]);
    const before = await view();
    await win.press(["Down"]);
    const after = await view();
    expect(after.last, "the table stays at its end").toBe("360");
    // At its end Down is the page's: what holds the table scrolls on, where it has room to.
    if (before.room > 1) expect(after.outer, "Down at the table's end scrolls what holds it").toBeGreaterThan(before.outer);
  });

  const focusView = () => win.step<FocusView>(`return await window.kit.focusView();`);

  // [window, screen, the button before, the button at the table's right edge the Tab reaches]
  it.each([
    [1280, 800, "Facturas", "Estado", "Origen"],
    [960, 640, "Proveedores", "Última operación", "Último concepto"],
  ] as const)("at %d by %d: on %s the Tab from «%s» brings «%s» wholly into view", async (width, height, screen, before, edge) => {
    win.resize(width, height);
    await win.step(`return await window.kit.screen(${JSON.stringify(screen)});`);
    await win.step(`return await window.kit.focusButton(${JSON.stringify(before)});`);
    await win.press(["Tab"]);
    const v = await focusView();
    win.screenshot(`ventana-orden-${edge.replace(/\W+/g, "-")}-${width}`, true);
    expect(v.where).toContain(edge);
    expect(v.cut.join("\n"), `«${edge}» wholly in view`).toBe("");
  });

  it("has a save case for every tool and every withholding tab that calculates", async () => {
    const { tools, tabs } = await win.step<{ tools: string[]; tabs: string[] }>(`return await window.kit.calculators();`);
    expect(tools.length, "the rail's tools").toBeGreaterThan(0);
    expect([...tools].sort()).toEqual(SAVES.filter((c) => c.screen !== "Retenciones").map((c) => c.screen).sort());
    expect(tabs.filter((t) => !NO_SAVE_TABS.some((n) => t.startsWith(n))).sort())
      .toEqual([...SAVES, ...UNSAVED].flatMap((c) => c.tab ?? []).sort());
  });

  it.each(UNSAVED)("offers no save on $name filled, which reaches no amount yet", async (c) => {
    win.resize(960, 640);
    await win.step(`return await window.kit.screen(${JSON.stringify(c.entry)}, ${JSON.stringify(c.tab ?? null)});`);
    await win.step(`return await window.kit.fill(${JSON.stringify(filledSteps(c))});`);
    const r = await win.step<{ headline: string; saves: boolean }>(`return await window.kit.result();`);
    expect(r.saves, `${c.name} offers a save now («${r.headline}»): its case belongs with the saves`).toBe(false);
  });

  it.each(SAVES)("keeps the focus on «Guardar en el historial» of $name pressed with Return", async ({ screen, tab, steps, shot }) => {
    win.resize(960, 640);
    await win.step(`return await window.kit.screen(${JSON.stringify(screen)}, ${JSON.stringify(tab ?? null)});`);
    await win.step(`return await window.kit.fill(${JSON.stringify(steps)});`);
    await win.step(`return await window.kit.focusButton("Guardar en el historial");`);
    await win.press(["Return"]);
    await win.step(`return await window.kit.saved();`);
    const v = await focusView();
    win.screenshot(`ventana-guardado-${shot}-960`, true);
    expect(v.onBody, "the focus on the body").toBe(false);
    expect(v.where).toContain("Guardado en el historial");
  });

  it("keeps the focus on the screen after «Crear mi código» pressed with Return, on the new code and the next Tab on «Copiar código», and back on «Cambiar mis claves…» after «Cancelar»", async () => {
    win.resize(960, 640);
    await win.step(`return await window.kit.screen("Recibir facturas");`);
    await win.step(`return await window.kit.fill(${JSON.stringify([["fill", "Nombre que verán quienes envían", "María Fernanda Gómez Rojas"]])});`);
    await win.step(`return await window.kit.focusButton("Crear mi código");`);
    await win.press(["Return"]);
    await win.step(`return await window.kit.shown("Copiar código");`);
    await expect.poll(() => focusView().then((v) => v.inSheet), { timeout: HANDED_MS }).toBe(true);
    win.screenshot("ventana-codigo-creado-960", true);
    expect((await focusView()).where, "the focus on the new code").toMatch(/^textarea «Código de recopilación/);
    await win.press(["Tab"]);
    expect((await focusView()).where, "the next Tab on its copy button").toContain("Copiar código");
    await win.step(`return await window.kit.focusButton("Cambiar mis claves…");`);
    await win.press(["Return"]);
    await win.step(`return await window.kit.focusButton("Cancelar");`);
    await win.press(["Return"]);
    await expect.poll(() => focusView().then((v) => v.where), { timeout: HANDED_MS }).toContain("Cambiar mis claves…");
  });
});
