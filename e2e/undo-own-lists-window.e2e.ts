// Undo and redo are the focused text field's own in the real window (WebKitGTK), with real
// keys through the display, in one program: the walk of support/field_walk.ts over the loan,
// the late-filing screen and the invoice editor, and the cases a user met there: the loan's
// figure under Ctrl+Z on a select, a button and the page; the invoice editor's fields each
// undoing only their own typing; the rate typed before the months; and the first redo after
// undos that found nothing redoing, whatever fields came and went before (a late-filing date,
// a closed invoice editor).
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { fieldsInPage, formInPage, startDisplay, startProgram, typeInPage, untilInPage, type ProgramWindow, type VirtualDisplay } from "./support/window";
import { FIELD_WALK, walkFields, type WalkDriver } from "./support/field_walk";

let display: VirtualDisplay;
let win: ProgramWindow;

beforeAll(async () => {
  display = await startDisplay();
  win = await startProgram(display);
  await win.step(`${untilInPage}
    ${typeInPage}
    ${formInPage}
    ${fieldsInPage}
    const name = (el) => el === document.body ? "la página" : (el.getAttribute("aria-label") || el.labels?.[0]?.querySelector(".campo-et")?.textContent || el.textContent || "").trim();
    window.kit = {
      open: async (title, opener) => {
        await openScreen(title);
        if (opener) {
          [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === opener).click();
          await until(() => document.querySelector(".panel-lateral"), opener);
        }
        return true;
      },
      // The point at the right end of a control's box (a click there leaves the caret at the end), or of the sheet's heading.
      point: async (label) => {
        const el = label === null ? document.querySelector(".hoja-cabeza") : await until(() => find(label), label);
        el.scrollIntoView({ block: "nearest" });
        await frame();
        const r = el.getBoundingClientRect();
        return label === null ? { x: Math.round(r.right - 8), y: Math.round(r.top + 6) } : { x: Math.round(r.right - 3), y: Math.round(r.top + r.height / 2) };
      },
      // A click is taken before the keys after it, as a hand moves from the mouse to the keys.
      clicked: (label) => until(() => document.activeElement === find(label), "el foco en " + label),
      focusOn: async (label) => {
        (find(label) ?? [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === label)).focus();
        await frame();
        return name(document.activeElement);
      },
      // Once the page has taken count keys: the fields' texts, the figure, and where the focus is.
      taken: async (count, labels) => {
        await until(() => keys >= count, count + " teclas");
        await frame();
        return { texts: labels.map((l) => find(l).value), figure: [...document.querySelectorAll(".herr-res .res-valor")].map((e) => e.innerText).join(),
          focus: name(document.activeElement) };
      },
    };
    return true;
  `);
});
afterAll(async () => {
  await win?.quit();
  display?.stop();
});

const kit = <T,>(call: string, ...args: unknown[]) => win.step<T>(`return await window.kit.${call}(...${JSON.stringify(args)});`);
let sent = 0;
interface Taken { texts: string[]; figure: string; focus: string }
const press = async (keys: readonly string[], labels: readonly string[]) => {
  await win.press(keys);
  sent += keys.length;
  return kit<Taken>("taken", sent, labels);
};
const typeInto = async (label: string, text: string, labels: readonly string[] = []) => {
  await win.press(["Click"], await kit("point", label));
  await kit("clicked", label);
  return press([...text], labels);
};
const clickPage = async () => win.press(["Click"], await kit("point", null));

const LOAN = ["Valor del préstamo", "Plazo en meses", "Tasa (%)"];

describe("undo and redo in the window are the focused field's own", () => {
  it("walks every text field of the loan, the late-filing screen and the invoice editor", async () => {
    let walkSent = 0;
    const d: WalkDriver = {
      call: (method, ...args) => win.step(`return await window.fieldWalk.${method}(...${JSON.stringify(args)});`),
      press: async (keys) => { await win.press(keys); walkSent += keys.length; },
      click: (at) => win.press(["Click"], at),
      selectAll: "SelectAll",
    };
    const walked: string[] = [];
    for (const [screen, opener, within] of [["Préstamo y cuotas"], ["Sanción por extemporaneidad"], ["Facturas", "Nueva factura", ".panel-lateral"]] as const) {
      await kit("open", screen, opener);
      await win.step(`return ${FIELD_WALK};`);
      walked.push(...(await walkFields(d, screen, within)).map((n) => `${screen}: ${n}`));
    }
    console.log(`${walked.length} fields walked in the window:\n${walked.join("\n")}`);
    expect(walked.length).toBeGreaterThanOrEqual(3 + 3 + 8);
    sent += walkSent;
    win.screenshot("window-deshacer-recorrido-1280", true);
  });

  it("the loan: Ctrl+Z twice on «Tipo de tasa», on «Guardar en el historial» and on the page changes no field and no figure", async () => {
    await kit("open", "Préstamo y cuotas");
    await typeInto(LOAN[0], "10000000");
    await typeInto(LOAN[1], "12");
    const typed = await typeInto(LOAN[2], "24,5", LOAN);
    expect(typed.figure).toBe("$ 936.497");
    const moves: [string, () => Promise<unknown>][] = [
      ["Tipo de tasa", () => press(["Shift+Tab"], [])],
      ["Guardar en el historial", () => kit("focusOn", "Guardar en el historial")],
      ["the page", clickPage],
    ];
    for (const [to, move] of moves) {
      await typeInto(LOAN[2], "");
      await move();
      const left = await press([], LOAN);
      expect(left.focus, to).not.toBe("Tasa (%)");
      expect(await press(["Control+z"], LOAN), `${to}: Ctrl+Z`).toEqual(left);
      expect(await press(["Control+z"], LOAN), `${to}: Ctrl+Z again`).toEqual(left);
    }
    win.screenshot("window-deshacer-prestamo-fuera-de-campo-1280", true);
  });

  it("the loan: the rate typed before the months steps back with its own Ctrl+Z", async () => {
    await kit("open", "Préstamo y cuotas");
    await typeInto(LOAN[2], "24,5");
    await typeInto(LOAN[1], "36");
    await typeInto(LOAN[2], "");
    expect((await press(["Control+z"], LOAN)).texts).toEqual(["", "36", ""]);
    expect((await press(["Control+Shift+z"], LOAN)).texts).toEqual(["", "36", "24,5"]);
  });

  it("the invoice editor: Ctrl+Z in «N.º de factura» steps back only its own typing", async () => {
    await kit("open", "Facturas", "Nueva factura");
    const labels = ["N.º de factura", "Emisor", "Nota"];
    await typeInto(labels[0], "FE-9");
    await typeInto(labels[1], "Papeleria Ana");
    await typeInto(labels[2], "pagada en efectivo");
    await typeInto(labels[0], "");
    expect(await press(["Control+z"], labels)).toMatchObject({ texts: ["", "Papeleria Ana", "pagada en efectivo"], focus: "N.º de factura" });
    expect(await press(["Control+z", "Control+z"], labels)).toMatchObject({ texts: ["", "Papeleria Ana", "pagada en efectivo"], focus: "N.º de factura" });
    expect(await press(["Control+Shift+z"], labels)).toMatchObject({ texts: ["FE-9", "Papeleria Ana", "pagada en efectivo"] });
    win.screenshot("window-deshacer-editor-factura-1280", true);
    // Closed with Escape, as the editors close.
    await press(["Escape"], []);
  });

  it("redoes at the first press after idle undos, after a late-filing date and after a closed invoice editor", async () => {
    await kit("open", "Sanción por extemporaneidad");
    await typeInto("Fecha de vencimiento", "15032026");
    await press(["Tab"], []);
    await kit("open", "Préstamo y cuotas");
    await typeInto(LOAN[2], "24,5");
    expect((await press(Array(6).fill("Control+z"), LOAN)).texts).toEqual(["", "", ""]);
    expect((await press(["Control+Shift+z"], LOAN)).texts).toEqual(["", "", "24,5"]);

    await kit("open", "Facturas", "Nueva factura");
    await typeInto("N.º de factura", "FE-10");
    await typeInto("Emisor", "Ana");
    await press(["Escape"], []);
    await kit("open", "Facturas");
    const search = ["Buscar en facturas"];
    await typeInto(search[0], "papelería");
    expect((await press(Array(6).fill("Control+z"), search)).texts).toEqual([""]);
    expect((await press(["Control+Shift+z"], search)).texts).toEqual(["papelería"]);
    win.screenshot("window-busqueda-rehecha-tras-editor-1280", true);
  });
});
