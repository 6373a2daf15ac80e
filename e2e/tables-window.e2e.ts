// The records tables and the tax history in the real window (WebKitGTK under Xvfb),
// over a store filled as the phone fills it: the columns that name a row keep
// their room beside what stays pinned at both sizes, detail open and closed, rows
// stand one line tall; and the rows are walked with real key presses on the
// display's keyboard: Tab into the table, Down and Up, Space and Enter, then Tab
// on to the detail's action; at the smaller size, Tab from the search reaches a
// row that shows its name, End and Home move the focus, and closing the detail
// hands it back to the row; and the focus stays where the keys put it around the
// panels: on the button that takes "Marcar como hecho"'s place, on the button that
// opened a new record's editor or on the saved record's row, and on the row when
// Escape closes a detail or an editor.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { freshHome, type UserHome } from "./support/paths";
import { startTestHost } from "./support/host";
import { formInPage, startDisplay, startProgram, typeInPage, untilInPage, type ProgramWindow, type VirtualDisplay } from "./support/window";
import { fillPhoneStore, MEASURE_FOCUSED_ROW, MEASURE_TABLE, TABLES, type FocusedRow } from "./support/tables";

const ROOM = 40;
const FOCUS_OUTLINE = "2px solid rgb(240, 180, 41)";

let display: VirtualDisplay;
let user: UserHome;

beforeAll(async () => {
  display = await startDisplay();
  user = freshHome();
  const host = await startTestHost(user);
  await fillPhoneStore(host);
  await host.stop();
});
afterAll(() => display?.stop());

// The page's side: a table opened afresh, a frame's wait, and what has the focus.
const STEPS = `
  ${untilInPage}
  ${typeInPage}
  ${formInPage}
  // A table opened afresh, by way of the home screen: its first row.
  const entry = async (title) => {
    await openScreen(title);
    return until(() => document.querySelector("tbody tr[data-fila]"), "las filas de " + title);
  };
  const focused = () => {
    const e = document.activeElement;
    const row = e?.parentElement;
    if (row?.dataset?.fila !== undefined) {
      const s = getComputedStyle(row);
      return { row: row.textContent, outline: s.outlineWidth + " " + s.outlineStyle + " " + s.outlineColor,
        visible: e.matches(":focus-visible"), selected: row.classList.contains("sel") };
    }
    const label = e?.labels?.[0];
    return { other: e?.tagName === "BUTTON" ? e.getAttribute("aria-label") ?? e.textContent.trim()
      : (label?.querySelector("span") ?? label)?.textContent.trim() ?? e?.tagName ?? "" };
  };
  const place = ${MEASURE_FOCUSED_ROW};
`;

type Focus = { row: string; outline: string; visible: boolean; selected: boolean } | { other: string };

async function withProgram(run: (win: ProgramWindow) => Promise<void>, home: UserHome = user): Promise<void> {
  const win = await startProgram(display, home);
  try {
    await run(win);
  } finally {
    await win.quit();
  }
}

describe("the tables in the window", () => {
  it("leave each table's naming columns their room, detail closed and open, rows one line tall, at both sizes", async () => {
    await withProgram(async (win) => {
      const figures: string[] = [];
      for (const [width, height] of [[1280, 800], [960, 640]]) {
        win.resize(width, height);
        for (const c of TABLES) {
          const views = await win.step<{ size: number[]; views: Record<string, unknown>[] }>(`${STEPS}
            const measure = ${MEASURE_TABLE};
            const first = await entry(${JSON.stringify(c.entry)});
            const views = [];
            for (const open of [false, true]) {
              if (open) {
                const button = ${JSON.stringify(c.open)};
                if (button === "row") first.querySelector("td").click();
                else [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === button).click();
                await until(() => document.querySelector(${JSON.stringify(c.panel)}), "el panel");
                const box = document.querySelector(${JSON.stringify(c.box)});
                for (let w = -1; box.getBoundingClientRect().width !== w;) { w = box.getBoundingClientRect().width; await frame(); }
              }
              views.push(await measure(${JSON.stringify(c.box)}, ${JSON.stringify(c.naming)}, ${JSON.stringify(c.amount)}));
            }
            return { size: [innerWidth, innerHeight], views };
          `);
          expect(views.size).toEqual([width, height]);
          views.views.forEach((v, k) => {
            const view = v as { pinned: boolean; naming: Record<string, number>; amountInView: object; rows: number[]; oneLine: number };
            const label = `${c.name} at ${width}, detail ${k === 1 ? "open" : "closed"}`;
            figures.push(`${label}: ${Object.entries(view.naming).map(([t, px]) => `${t} ${px}`).join(", ")}; amounts ${view.pinned ? "pinned" : "scroll"}`);
            for (const [title, px] of Object.entries(view.naming)) expect(px, `${label}: ${title}`).toBeGreaterThanOrEqual(ROOM);
            if (view.pinned) expect(view.amountInView, label).toEqual({ start: true, end: true });
            for (const h of view.rows) expect(h, `${label}: a row's height`).toBeLessThanOrEqual(view.oneLine);
          });
          win.screenshot(`window-tabla-${c.name.replace(/\W+/g, "-").toLowerCase()}-${width}`, true);
        }
      }
      console.info(`WebKitGTK, px of each naming column in view at the table's start:\n${figures.join("\n")}`);
    });
  });

  it.each([
    ["Proveedores", "Buscar en proveedores"],
    ["Facturas", "Buscar en facturas"],
  ])("at 960 by 640, %s: Tab from the search reaches a row that shows its name, End and Home move the focus, "
    + "and closing the detail brings it back, with real key presses", async (entry, search) => {
    await withProgram(async (win) => {
      win.resize(960, 640);
      const count = await win.step<number>(`${STEPS}
        await entry(${JSON.stringify(entry)});
        document.querySelector(${JSON.stringify(`input[placeholder="${search}"]`)}).focus();
        return document.querySelectorAll("tbody tr[data-fila]").length;
      `);
      const press = async (key: string) => {
        await win.press([key]);
        return win.step<{ focus: Focus; place: FocusedRow | null }>(`${STEPS} await frame(); return { focus: focused(), place: place() };`);
      };
      // A key whose row the page waits for: the focus lands on row `index` once the key is handled.
      const pressTo = async (key: string, index: number) => {
        await win.press([key]);
        return win.step<{ focus: Focus; place: FocusedRow | null }>(`${STEPS}
          await until(() => place()?.index === ${index}, "el foco en la fila ${index}");
          await frame();
          return { focus: focused(), place: place() };`);
      };
      let at = await press("Tab");
      for (let n = 1; n < 60 && at.place === null; n++) at = await press("Tab");
      // The column titles on the way scroll the table sideways; the row brings it back to its start.
      expect(at.place).toMatchObject({ index: 2, inView: true, scrollLeft: 0 });
      for (const [title, px] of Object.entries(at.place!.naming)) expect(px, `${entry}: ${title}`).toBeGreaterThanOrEqual(ROOM);
      expect(at.focus).toMatchObject({ outline: FOCUS_OUTLINE, visible: true });
      win.screenshot(`window-teclado-fila-${entry.toLowerCase()}-960`, true);
      expect((await pressTo("End", count + 1)).place).toMatchObject({ inView: true });
      expect((await pressTo("Home", 2)).place).toMatchObject({ inView: true });
      await pressTo("Down", 3);
      await press("Return");
      await win.step(`${STEPS} await until(() => document.querySelector(".navegador .panel-lateral"), "el detalle"); return true;`);
      for (let n = 0; n < 10 && !("other" in at.focus && at.focus.other === "Cerrar detalle"); n++) at = await press("Tab");
      expect(at.focus).toEqual({ other: "Cerrar detalle" });
      const closed = await pressTo("Return", 3);
      expect(closed.place).toMatchObject({ inView: true });
      expect(closed.focus).toMatchObject({ selected: false, outline: FOCUS_OUTLINE, visible: true });
      win.screenshot(`window-teclado-cerrado-${entry.toLowerCase()}-960`, true);
    });
  });

  it.each([
    ["Historial tributario", ".hist-detalle", "Quitar del historial", "Confirmar: quitar del historial"],
    ["Facturas", ".navegador .panel-lateral", "Editar", "Guardar cambios"],
    ["Agenda y vencimientos", ".navegador .panel-lateral", "Reabrir", "Marcar como hecho"],
  ])("walks %s's rows with real key presses and reaches the detail's action", async (entry, panel, action, after) => {
    await withProgram(async (win) => {
      win.resize(1280, 800);
      // The focus starts on what stands last before the table's rows in the Tab order (the
      // search field's walk there is Chromium's test), so one Tab enters the table.
      const rows = await win.step<string[]>(`${STEPS}
        await entry(${JSON.stringify(entry)});
        const body = document.querySelector("tbody");
        const before = [...document.querySelectorAll("input, select, button, [tabindex='0']")]
          .filter((e) => !e.disabled && e.offsetParent !== null && (e.compareDocumentPosition(body) & Node.DOCUMENT_POSITION_FOLLOWING));
        before.at(-1).focus();
        return [...document.querySelectorAll("tbody tr[data-fila]")].slice(0, 2).map((r) => r.textContent);
      `);
      const press = async (key: string) => {
        await win.press([key]);
        return win.step<Focus>(`${STEPS} await frame(); return focused();`);
      };
      const until = async (key: string, reached: (f: Focus) => boolean, most: number) => {
        for (let n = 1; n <= most; n++) if (reached(await press(key))) return n;
        throw new Error(`${most} pulsaciones de ${key} sin llegar`);
      };
      expect(await press("Tab")).toEqual({ row: rows[0], outline: FOCUS_OUTLINE, visible: true, selected: false });
      expect(await press("Down")).toMatchObject({ row: rows[1], outline: FOCUS_OUTLINE, visible: true });
      expect(await press("Up")).toMatchObject({ row: rows[0] });
      expect(await press("space")).toMatchObject({ row: rows[0], selected: true });
      await win.step(`${STEPS} await until(() => document.querySelector(${JSON.stringify(panel)}), "el detalle"); return true;`);
      win.screenshot(`window-teclado-${entry.split(" ")[0].toLowerCase()}`, true);
      expect(await press("space")).toMatchObject({ row: rows[0], selected: false });
      expect(await press("Return")).toMatchObject({ row: rows[0], selected: true });
      await until("Tab", (f) => "other" in f && f.other === action, 40);
      await win.press(["Return"]);
      // The action answered: the armed deletion, the editor's save, or the record reopened.
      await win.step(`${STEPS}
        await until(() => [...document.querySelectorAll("button")].some((b) => b.textContent.trim() === ${JSON.stringify(after)}), ${JSON.stringify(after)});
        return true;`);
    });
  });
});

describe("the panels beside the tables in the window", () => {
  // A store of its own: the records saved here would change the rows the walks above meet.
  let own: UserHome;
  beforeAll(async () => {
    own = freshHome();
    const host = await startTestHost(own);
    await fillPhoneStore(host);
    await host.stop();
  });

  it("at 960 by 640, with real key presses: done and reopen keep the focus on the button, a new record's editor closed "
    + "gives it back to its button and saved to the new row, Escape closes a detail or an editor onto the row", async () => {
    await withProgram(async (win) => {
      win.resize(960, 640);
      // What has the focus, whether it lies wholly in the sheet's view, and which side panel is open.
      const LOOK = `
        const f = focused(), e = document.activeElement, r = e.getBoundingClientRect(), s = document.querySelector(".hoja-cuerpo").getBoundingClientRect();
        return { visible: e.matches(":focus-visible"), ...f,
          inView: r.width > 0 && r.top >= Math.max(0, s.top) - 0.5 && r.bottom <= Math.min(innerHeight, s.bottom) + 0.5,
          panel: document.querySelector(".navegador .panel-lateral")?.getAttribute("aria-label") ?? null };`;
      type Seen = Focus & { visible: boolean; inView: boolean; panel: string | null };
      const press = async (key: string) => {
        await win.press([key]);
        return win.step<Seen>(`${STEPS} await frame(); ${LOOK}`);
      };
      // What a key brought once `ready` (a script's condition) holds.
      const pressThen = async (key: string, ready: string) => {
        await win.press([key]);
        return win.step<Seen>(`${STEPS} await until(() => ${ready}, ${JSON.stringify(ready)}); await frame(); ${LOOK}`);
      };
      const until = async (key: string, reached: (f: Seen) => boolean, most: number) => {
        const seen: Seen[] = [];
        for (let n = 1; n <= most; n++) {
          const f = await press(key);
          if (reached(f)) return f;
          seen.push(f);
        }
        throw new Error(`${most} pulsaciones de ${key} sin llegar: ${JSON.stringify(seen.map((f) => "row" in f ? f.row : f.other))}`);
      };
      // Typed key by key; the page takes the keys in its own time, so the next key waits for the text.
      const type = async (text: string) => {
        await win.press([...text]);
        await win.step(`${STEPS} return until(() => document.activeElement?.value?.endsWith(${JSON.stringify(text)}), "el texto escrito");`);
      };
      const on = (name: string) => (f: Seen) => "other" in f && f.other === name;
      const onRow = (text: string) => (f: Seen) => "row" in f && f.row.includes(text);
      const focusedRowWith = (text: string) => `(() => { const r = document.activeElement?.parentElement; return r?.dataset?.fila !== undefined && r.textContent.includes(${JSON.stringify(text)}); })()`;
      const start = (entryTitle: string, search: string) => win.step(`${STEPS}
        await entry(${JSON.stringify(entryTitle)});
        document.querySelector(${JSON.stringify(`input[placeholder="${search}"]`)}).focus();
        return true;`);
      const back = (text: string) => ({ row: expect.stringContaining(text), outline: FOCUS_OUTLINE, visible: true, selected: false, inView: true });
      const inPanel = (label: string) => `document.activeElement?.closest("[aria-label='${label}']")`;

      // The agenda: done, then reopen, each leaving the focus on the button that takes its place.
      await start("Agenda y vencimientos", "Buscar en agenda y vencimientos");
      await until("Tab", (f) => "row" in f, 60);
      await until("Down", onRow("Reunión con el contador"), 10);
      await pressThen("Return", `document.querySelector(".navegador .panel-lateral")`);
      await until("Tab", on("Marcar como hecho"), 20);
      const states = (text: string) => `[...document.querySelectorAll("tbody tr")].some((r) => r.textContent.includes("Reunión con el contador") && r.textContent.includes(${JSON.stringify(text)}))`;
      expect(await pressThen("Return", states("Completado"))).toMatchObject({ other: "Reabrir", visible: true, inView: true });
      win.screenshot("window-agenda-hecho-960", true);
      expect(await pressThen("Return", states("Pendiente"))).toMatchObject({ other: "Marcar como hecho", visible: true, inView: true });
      // Escape inside the detail, then on the row whose detail is open.
      expect(await pressThen("Escape", `!document.querySelector(".navegador .panel-lateral")`)).toEqual({ ...back("Reunión con el contador"), panel: null });
      await pressThen("Return", `document.querySelector(".navegador .panel-lateral")`);
      expect(await pressThen("Escape", `!document.querySelector(".navegador .panel-lateral")`)).toEqual({ ...back("Reunión con el contador"), panel: null });

      // "Nuevo evento" closed, then saved.
      await start("Agenda y vencimientos", "Buscar en agenda y vencimientos");
      await until("Tab", on("Nuevo evento"), 20);
      expect(await pressThen("Return", inPanel("Evento"))).toMatchObject({ other: "Título", panel: "Evento" });
      await until("Shift+Tab", on("Cerrar"), 10);
      expect(await pressThen("Return", `!document.querySelector("[aria-label='Evento']")`))
        .toEqual({ other: "Nuevo evento", visible: true, inView: true, panel: null });
      await pressThen("Return", inPanel("Evento"));
      await type("Cita con el banco");
      await until("Tab", on("Guardar evento"), 20);
      expect(await pressThen("Return", focusedRowWith("Cita con el banco"))).toEqual({ ...back("Cita con el banco"), panel: null });
      win.screenshot("window-agenda-nuevo-guardado-960", true);

      // "Nueva factura" saved with Return in "Subtotal", then Escape in the editor opened with "Editar".
      await start("Facturas", "Buscar en facturas");
      await until("Tab", on("Nueva factura"), 20);
      await pressThen("Return", inPanel("Factura"));
      await type("Papeleria Kapital");
      await until("Tab", on("Subtotal"), 5);
      await type("1250000");
      expect(await pressThen("Return", focusedRowWith("Papeleria Kapital"))).toEqual({ ...back("Papeleria Kapital"), panel: null });
      await pressThen("Return", `document.querySelector(".navegador .panel-lateral")`);
      await until("Tab", on("Editar"), 20);
      expect(await pressThen("Return", inPanel("Factura"))).toMatchObject({ other: "Emisor", panel: "Factura" });
      await type("X");
      expect(await pressThen("Escape", `!document.querySelector("[aria-label='Factura']")`)).toEqual({ ...back("Papeleria Kapital"), panel: null });
      expect(await win.step<string>(`return document.querySelector("tbody").textContent`)).not.toContain("Papeleria KapitalX");
      win.screenshot("window-facturas-escape-960", true);
    }, own);
  });
});
