// The calculators' figure stays in view in the program's window (WebKitGTK) while their
// form is filled: the sheet scrolled down to the amount, the amount typed on the
// display's keyboard key by key, the form answered on to its end; the result's headline
// stays inside the sheet's visible area, without the sheet moving under the keys, at
// the two window sizes.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { formInPage, startDisplay, startProgram, typeInPage, untilInPage, type VirtualDisplay } from "./support/window";
import { expectSteady, MEASURE, outside, SETTLE, printFigures, SIZES, viewCasesAt, type Measure } from "./support/result_view";

const figures: [string, Measure][] = [];
afterAll(() => printFigures(figures));

describe("in the program's window", () => {
  let display: VirtualDisplay;
  beforeAll(async () => {
    display = await startDisplay();
  });
  afterAll(() => display?.stop());

  // The page's side, kept on window between the steps: a control by the start of its label,
  // each case's screen opened and its form filled, the sheet scrolled down a wheel's step
  // at a time until the field shows whole, and the measure after every key the display's
  // keyboard types into it.
  const KIT = `
    ${untilInPage}
    ${typeInPage}
    ${formInPage}
    const measure = ${MEASURE};
    const settle = ${SETTLE};
    window.kit = {
      open: async (c) => {
        await openScreen(c.entry, c.tab);
        await runSteps(c.setup);
        const body = document.querySelector(".hoja-cuerpo");
        body.scrollTop = 0;
        await frame();
        const field = await until(() => control(c.field), c.field);
        const sheet = body.getBoundingClientRect();
        for (let i = 0; i < 60 && field.getBoundingClientRect().bottom > sheet.bottom - 8; i++) {
          body.scrollTop += 60;
          await frame();
        }
        field.focus();
        await settle();
        window.seen = [measure(c.figure, field)];
        window.typing = (e) => requestAnimationFrame(() => requestAnimationFrame(() => window.seen.push(measure(c.figure, field))));
        field.addEventListener("input", window.typing);
        return true;
      },
      // Once the field shows what was typed, the measures taken, the rest answered and the sheet at its end.
      typed: async (c) => {
        const field = control(c.field);
        await until(() => field.value === c.shows, "lo escrito en " + c.field);
        await frame();
        field.removeEventListener("input", window.typing);
        const typed = window.seen;
        const answered = [];
        for (const step of c.after ?? []) {
          await runSteps([step]);
          answered.push(measure(c.figure, field));
        }
        const body = document.querySelector(".hoja-cuerpo");
        for (let i = 0; i < 200 && body.scrollTop + body.clientHeight < body.scrollHeight - 1; i++) {
          body.scrollTop += 60;
          await frame();
        }
        return { typed, answered, end: measure(c.figure, field) };
      },
      // Where the focus stands after a Tab: in the result column, with the measure, or not.
      focused: (c) => {
        const column = document.querySelector(c.column);
        const at = document.activeElement;
        if (!column || !at || !column.contains(at)) return null;
        return { what: at.getAttribute("aria-label") || at.textContent.trim().slice(0, 40) || at.tagName, m: measure(c.figure, at) };
      },
      ownFields: (c) => document.querySelector(c.column)?.querySelector("input, textarea, select, button:not([disabled]), summary, a[href]") != null,
    };
    return true;
  `;

  it("keeps every calculator's headline in view while its form is filled, typed key by key in WebKitGTK", async () => {
    const win = await startProgram(display);
    try {
      await win.step(KIT);
      for (const [width, height] of SIZES) {
        win.resize(width, height);
        for (const c of viewCasesAt(width)) {
          const name = `${c.name} at ${width}`;
          await win.step(`return await window.kit.open(${JSON.stringify(c)});`);
          await win.press(["SelectAll", "Backspace", ...c.keys]);
          const got = await win.step<{ typed: Measure[]; answered: Measure[]; end: Measure }>(
            `return await window.kit.typed(${JSON.stringify(c)});`);
          win.screenshot(`ventana-figura-${c.shot}-${width}`, true);
          expect(got.end.window, name).toEqual([width, height]);
          // One measure before the first key and one after each.
          expect(got.typed.length, name).toBe(c.keys.length + 1);
          expectSteady(name, got.typed);
          const typed = got.typed[got.typed.length - 1];
          figures.push([`${c.name} ${width} (WebKitGTK): typed`, typed], [`${c.name} ${width} (WebKitGTK): end`, got.end]);
          expect(outside(typed), name).toBe(0);
          for (const m of got.answered) expect(outside(m), `${name}, answered`).toBe(0);
          expect(outside(got.end), `${name}, the sheet at its end`).toBe(0);
          // The Tabs go on from the amount through the form into the column's own fields
          // (the note, the save button, the findings): the figure stays in view meanwhile.
          const ownFields = await win.step<boolean>(`return window.kit.ownFields(${JSON.stringify(c)});`);
          let visited = 0;
          for (let i = 0; i < 40; i++) {
            await win.press(["Tab"]);
            const at = await win.step<{ what: string; m: Measure } | null>(`
              await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
              return window.kit.focused(${JSON.stringify(c)});`);
            if (at === null) {
              if (visited > 0) break;
              continue;
            }
            visited++;
            expect(outside(at.m), `${name}, the focus on ${at.what}`).toBe(0);
          }
          expect(visited > 0, `${name}: the Tab reached the result column`).toBe(ownFields);
        }
      }
    } finally {
      await win.quit();
    }
  });
});
