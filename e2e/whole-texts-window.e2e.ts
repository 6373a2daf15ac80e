// Every text whole in the program's window (WebKitGTK), at 1280 by 800 and at 960 by
// 640, from one start: every screen and tab of the empty store walked at both sizes,
// then the store filled as the phone fills it and a phone paired, and every screen and
// tab walked again filled, with a row's detail, the editors and the armed "Olvidar
// teléfono". The walk and its measure are the browser test's (support/whole_texts).
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { pairPhone } from "./support/pairing";
import { SIZES } from "./support/result_view";
import { fillPhoneStore } from "./support/tables";
import { FILLINGS, WALK_TEXTS } from "./support/whole_texts";
import { formInPage, startDisplay, startProgram, typeInPage, untilInPage, type ProgramWindow, type VirtualDisplay } from "./support/window";
import { STEP_MS } from "./support/waits";

describe("every text whole in the program's window", () => {
  let display: VirtualDisplay;
  let win: ProgramWindow;
  beforeAll(async () => {
    display = await startDisplay();
    win = await startProgram(display);
    await win.step(`
      ${untilInPage}
      ${typeInPage}
      ${formInPage}
      window.kit = {
        walk: ${WALK_TEXTS},
        phonePaired: () => until(() => [...document.querySelectorAll(".riel-pie button")].some((b) => b.textContent.trim() === "Olvidar teléfono"), "el teléfono vinculado"),
      };
      return true;
    `);
  });
  afterAll(async () => {
    await win?.quit();
    display?.stop();
  });

  // A walk of both sizes takes a while on a busy machine: each is one step.
  const walk = async (state: string, fillings: typeof FILLINGS | null): Promise<string[]> => {
    const cut: string[] = [];
    for (const [width, height] of SIZES) {
      win.resize(width, height);
      const seen = await win.step<string[]>(`return await window.kit.walk(${JSON.stringify(fillings)});`, 2 * STEP_MS);
      cut.push(...seen.map((c) => `${width}x${height} ${c}`));
      win.screenshot(`ventana-textos-${state}-${width}`, true);
    }
    return cut;
  };

  it("shows every text whole on every screen and tab of the empty store, at both sizes", async () => {
    expect((await walk("vacio", null)).join("\n")).toBe("");
  });

  it("shows every text whole on every screen and tab of the filled store with a phone paired, at both sizes", async () => {
    const invoke = <T>(cmd: string, args: Record<string, unknown> = {}) =>
      win.step<{ ok: boolean; value?: T; error?: string }>(`return await window.__zundaInvoke(${JSON.stringify(cmd)}, ${JSON.stringify(args)});`);
    await fillPhoneStore({ invoke });
    await pairPhone(invoke);
    await win.step(`window.dispatchEvent(new Event("zunda:datos")); window.dispatchEvent(new Event("zunda:tributario")); return await window.kit.phonePaired();`);
    expect((await walk("lleno", FILLINGS)).join("\n")).toBe("");
  });
});
