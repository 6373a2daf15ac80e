import { describe, expect, it } from "vitest";
import { closeRun, emptyHistory, historyInput, historyKey, isTyping, recordEdit, redoEdit, undoEdit, type EditHistory, type FieldState } from "./edit_history";

const at = (text: string, start = text.length, end = start): FieldState => ({ text, start, end });

// Edits recorded in turn, each from the text the one before left.
function edits(...texts: string[]): EditHistory {
  let h = emptyHistory;
  for (let i = 1; i < texts.length; i++) h = recordEdit(h, at(texts[i - 1]), at(texts[i]));
  return h;
}

describe("a field's own undo list", () => {
  it("steps back to the text and selection before each edit, and forward to the text after it", () => {
    let h = recordEdit(emptyHistory, at("1.500.000", 2), at("500.000", 0));
    h = recordEdit(h, at("500.000", 0), at("9.500.000", 1));
    const back = undoEdit(h)!;
    expect(back.state).toEqual(at("500.000", 0));
    const first = undoEdit(back.history)!;
    expect(first.state).toEqual(at("1.500.000", 2));
    expect(undoEdit(first.history)).toBeNull();
    const again = redoEdit(first.history)!;
    expect(again.state).toEqual(at("500.000", 0));
    expect(redoEdit(redoEdit(again.history)!.history)).toBeNull();
  });

  it("keeps a selection that stood before an edit", () => {
    const h = recordEdit(emptyHistory, at("1.500.000", 0, 3), at("00.000", 0));
    expect(undoEdit(h)!.state).toEqual(at("1.500.000", 0, 3));
  });

  it("drops the edits undone once a new edit is made", () => {
    const h = recordEdit(undoEdit(edits("", "1", "15"))!.history, at("1"), at("17"));
    expect(redoEdit(h)).toBeNull();
    expect(undoEdit(h)!.state).toEqual(at("1"));
  });

  it("takes an edit that leaves the text as it was for none", () => {
    expect(recordEdit(edits("", "1"), at("1"), at("1", 0))).toEqual(edits("", "1"));
  });
});

describe("a run of typing", () => {
  // Edits recorded in turn as typing, each [text, caret] from where the one before left the text.
  function typed(...states: (readonly [string, number])[]): EditHistory {
    let h = emptyHistory;
    for (let i = 1; i < states.length; i++) h = recordEdit(h, at(...states[i - 1]), at(...states[i]), true);
    return h;
  }
  const undone = (h: EditHistory) => undoEdit(h)?.state.text ?? null;

  it("is one step, inserts and deletes alike, from where it began", () => {
    const h = typed(["", 0], ["h", 1], ["ho", 2], ["h", 1], ["hi", 2]);
    expect(h.steps.length).toBe(1);
    expect(undone(h)).toBe("");
    expect(redoEdit(undoEdit(h)!.history)!.state).toEqual(at("hi"));
  });

  it.each([
    ["a caret moved between its keys", (h: EditHistory) => recordEdit(h, at("ho", 0), at("xho", 1), true), "ho"],
    ["a paste after it", (h: EditHistory) => recordEdit(h, at("ho"), at("hola"), false), "ho"],
    ["its run closed, as on leaving", (h: EditHistory) => recordEdit(closeRun(h), at("ho"), at("hoy"), true), "ho"],
    ["an undo and a redo between", (h: EditHistory) => recordEdit(redoEdit(undoEdit(h)!.history)!.history, at("ho"), at("hoy"), true), "ho"],
  ] as const)("ends at %s: the key after it is a step of its own", (_, next, back) => {
    expect(undone(next(typed(["", 0], ["h", 1], ["ho", 2])))).toBe(back);
  });

  it("that ends where it began is no step", () => {
    const h = recordEdit(typed(["", 0], ["1", 1], ["", 0]), at("", 0), at("2", 1), false);
    expect(h.steps.length).toBe(1);
    expect(undone(h)).toBe("");
  });

  it("is no run where the edits are not typing", () => {
    expect(undone(recordEdit(recordEdit(emptyHistory, at(""), at("h"), false), at("h"), at("ho"), true))).toBe("h");
  });
});

describe("the keys and commands that step it", () => {
  const key = (k: string, mods: Partial<Record<"ctrlKey" | "metaKey" | "altKey" | "shiftKey", boolean>> = {}) =>
    historyKey({ key: k, ctrlKey: false, metaKey: false, altKey: false, shiftKey: false, ...mods });
  it.each([
    ["z", { ctrlKey: true }, "undo"],
    ["Z", { ctrlKey: true, shiftKey: true }, "redo"],
    ["y", { ctrlKey: true }, "redo"],
    ["z", { metaKey: true }, "undo"],
    ["z", {}, null],
    ["z", { ctrlKey: true, altKey: true }, null],
    ["Y", { ctrlKey: true, shiftKey: true }, null],
    ["a", { ctrlKey: true }, null],
  ] as const)("%j with %j steps %j", (k, mods, way) => expect(key(k, mods)).toBe(way));

  it.each([["historyUndo", "undo"], ["historyRedo", "redo"], ["insertText", null], [undefined, null]] as const)(
    "%j steps %j", (inputType, way) => expect(historyInput(inputType)).toBe(way));
});

describe("the edits that are typing", () => {
  it.each([["insertText", true], ["insertLineBreak", true], ["deleteContentBackward", true], ["deleteWordBackward", true],
    ["insertFromPaste", false], ["deleteByCut", false], ["insertFromDrop", false], ["historyUndo", false], [undefined, false]] as const)(
    "%j is typing: %j", (inputType, typing) => expect(isTyping(inputType)).toBe(typing));
});
