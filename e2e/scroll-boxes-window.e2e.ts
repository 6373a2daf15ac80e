// What scrolls inside its own box is reached from the keyboard in the program's window
// (WebKitGTK, which makes no scrolling box a Tab stop by itself), at 960 by 640, with
// real key presses on the display's keyboard: Tab from ReteFuente's last question stops
// on the result card, and Page_Down and End bring its last line into view; ReteICA's
// card keeps its details in view beside its open findings; on the municipal calendar the keys alone bring the table's last column wholly into view.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { formInPage, startDisplay, startProgram, typeInPage, untilInPage, type ProgramWindow, type VirtualDisplay } from "./support/window";
import { CALENDAR_BOX, CARD, FINDINGS, LAST_QUESTION, MEASURE_BOX, RETEFUENTE_365, RETEICA_MEDELLIN, type BoxView } from "./support/scroll_boxes";

describe("in the program's window at 960 by 640", () => {
  let display: VirtualDisplay;
  let win: ProgramWindow;
  beforeAll(async () => {
    display = await startDisplay();
    win = await startProgram(display);
    win.resize(960, 640);
    await win.step(KIT);
  });
  afterAll(async () => {
    await win?.quit();
    display?.stop();
  });

  // The page's side, kept on window between the steps: a control by the start of its
  // label, a tab opened, a form filled, and the box's measure once a frame is drawn.
  const KIT = `
    ${untilInPage}
    ${typeInPage}
    ${formInPage}
    const measure = ${MEASURE_BOX};
    window.kit = {
      until,
      tab: async (name) => { await openScreen("Retenciones", name); return true; },
      fill: async (steps) => { await runSteps(steps); return true; },
      focus: async (label) => { (await until(() => control(label), label)).focus(); return true; },
      focusButton: async (text) => {
        (await until(() => [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === text), text)).focus();
        return true;
      },
      view: async (selector) => { await frame(); return measure(selector); },
      summary: async (text) => {
        (await until(() => [...document.querySelectorAll(".ret-ica summary")].find((e) => e.textContent.startsWith(text)), text)).focus();
        return true;
      },
      open: (text) => [...document.querySelectorAll(".ret-ica summary")].find((e) => e.textContent.startsWith(text))?.parentElement.open ?? null,
      panel: () => document.querySelector(".ret-ica").clientHeight,
      placeholder: () => document.activeElement?.getAttribute("placeholder") ?? null,
    };
    return true;
  `;
  const view = (selector: string) => win.step<BoxView>(`return await window.kit.view(${JSON.stringify(selector)});`);

  it("stops the Tab on ReteFuente's card after its last question, and Page_Down and End bring «Calculado el» into view", async () => {
    await win.step(`return await window.kit.tab("ReteFuente");`);
    await win.step(`return await window.kit.fill(${JSON.stringify(RETEFUENTE_365)});`);
    await win.step(`return await window.kit.until(() => document.querySelector(${JSON.stringify(CARD)})?.textContent.includes("Calculado el"), "el cálculo");`);
    const before = await view(CARD);
    expect(before.overflows, "the card's details scroll at this size").toBe(true);
    await win.step(`return await window.kit.focus(${JSON.stringify(LAST_QUESTION)});`);
    await win.press(["Tab"]);
    const stop = await view(CARD);
    expect(stop).toMatchObject({ focused: true, tabIndex: 0, ring: "solid 2px", lastLine: false });
    expect(stop.name).toContain("ReteFuente · ");
    await win.press(["Page_Down"]);
    const paged = await view(CARD);
    expect(paged.scrollTop).toBeGreaterThan(stop.scrollTop);
    await win.press(["End"]);
    const end = await view(CARD);
    expect(end.lastLine, "«Calculado el» in view after End").toBe(true);
    win.screenshot("ventana-teclas-tarjeta-retefuente-960", true);
    await win.press(["Home"]);
    expect((await view(CARD)).scrollTop).toBe(0);
    await win.press(["Tab"]);
    expect(await win.step(`return window.kit.placeholder();`)).toBe("Nota (opcional)");
  });

  it("keeps at least 80 px of ReteICA's card below its headline in view with the findings open", async () => {
    await win.step(`return await window.kit.tab("ReteICA");`);
    await win.step(`return await window.kit.fill(${JSON.stringify(RETEICA_MEDELLIN)});`);
    await win.step(`return await window.kit.summary(${JSON.stringify(FINDINGS)});`);
    await win.press(["Return"]);
    await win.step(`return await window.kit.until(() => window.kit.open(${JSON.stringify(FINDINGS)}), "los hallazgos abiertos");`);
    const card = await view(CARD);
    win.screenshot("ventana-teclas-tarjeta-reteica-960", true);
    expect(card.details, "the card's details in view").toBeGreaterThanOrEqual(80);
    expect(await win.step<number>(`return window.kit.panel();`)).toBeGreaterThanOrEqual(100);
  });

  it("brings the municipal calendar's last column wholly into view with the keys alone", async () => {
    await win.step(`return await window.kit.tab("Calendario municipal");`);
    await win.step(`return await window.kit.focusButton("Descargar Excel");`);
    const before = await view(CALENDAR_BOX);
    expect(before.lastColumn, "the last column cut before any key").toBe(false);
    await win.press(["Tab"]);
    const box = await view(CALENDAR_BOX);
    expect(box).toMatchObject({ focused: true, tabIndex: 0, ring: "solid 2px", name: "Calendario municipal" });
    await win.press(["Right"]);
    expect((await view(CALENDAR_BOX)).scrollLeft).toBeGreaterThan(0);
    await win.press(["End"]);
    expect((await view(CALENDAR_BOX)).lastColumn, "the last column after End").toBe(true);
    win.screenshot("ventana-teclas-calendario-960", true);
    await win.press(["Home"]);
    expect((await view(CALENDAR_BOX)).scrollLeft).toBe(0);
    // Right, key by key, gets there as well.
    let seen = await view(CALENDAR_BOX);
    for (let i = 0; i < 20 && !seen.lastColumn; i++) {
      await win.press(["Right"]);
      seen = await view(CALENDAR_BOX);
    }
    expect(seen.lastColumn, "the last column after Right").toBe(true);
  });
});
