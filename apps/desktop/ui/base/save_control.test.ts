import { describe, expect, it } from "vitest";
import { SAVE_FAILED, SaveControl, type SaveState } from "./save_control";

// A save whose answer the test gives by hand.
function pending() {
  let resolve: () => void = () => {};
  let reject: (e: unknown) => void = () => {};
  const promise = new Promise<void>((ok, fail) => { resolve = ok; reject = fail; });
  return { promise, resolve, reject };
}

type Step =
  | { click: number } // starts save number n (a new pending answer)
  | { answer: number; ok: true }
  | { answer: number; fail: unknown }
  | { edit: string };

describe("the save control", () => {
  it.each<[string, Step[], number, SaveState]>([
    ["a double click stores once", [{ click: 0 }, { click: 1 }, { answer: 0, ok: true }], 1,
      { busy: false, saved: true, failure: "" }],
    ["a click after saving stores nothing", [{ click: 0 }, { answer: 0, ok: true }, { click: 1 }], 1,
      { busy: false, saved: true, failure: "" }],
    ["a failure keeps the reason and allows another try", [{ click: 0 }, { answer: 0, fail: "disco lleno" }, { click: 1 }], 2,
      { busy: true, saved: false, failure: "" }],
    ["a failure without a reason says it could not save", [{ click: 0 }, { answer: 0, fail: "" }], 1,
      { busy: false, saved: false, failure: SAVE_FAILED }],
    ["a thrown error gives its message", [{ click: 0 }, { answer: 0, fail: new Error("sin espacio") }], 1,
      { busy: false, saved: false, failure: "sin espacio" }],
    ["an edit during the save leaves the answer unheard", [{ click: 0 }, { edit: "b" }, { answer: 0, ok: true }], 1,
      { busy: false, saved: false, failure: "" }],
    ["an edit during a failing save shows no failure", [{ click: 0 }, { edit: "b" }, { answer: 0, fail: "x" }], 1,
      { busy: false, saved: false, failure: "" }],
    ["an edit while the save runs still allows no second save", [{ click: 0 }, { edit: "b" }, { click: 1 }], 1,
      { busy: true, saved: false, failure: "" }],
    ["an edit after saving makes the control ready again", [{ click: 0 }, { answer: 0, ok: true }, { edit: "b" }, { click: 1 }, { answer: 1, ok: true }], 2,
      { busy: false, saved: true, failure: "" }],
    ["the same inputs again are no edit", [{ click: 0 }, { answer: 0, ok: true }, { edit: "a" }, { click: 1 }], 1,
      { busy: false, saved: true, failure: "" }],
  ])("%s", async (_name, steps, runs, final) => {
    const control = new SaveControl("a", () => {});
    const answers: ReturnType<typeof pending>[] = [];
    let started = 0;
    for (const step of steps) {
      if ("click" in step) {
        const p = pending();
        answers[step.click] = p;
        control.save(() => { started += 1; return p.promise; });
      } else if ("edit" in step) {
        control.edit(step.edit);
      } else {
        if ("ok" in step) answers[step.answer].resolve();
        else answers[step.answer].reject(step.fail);
        await new Promise((r) => setTimeout(r, 0));
      }
    }
    expect(started).toBe(runs);
    expect(control.current).toEqual(final);
  });
});
