import { describe, expect, it } from "vitest";
import { emptyHistory, historyInput, historyKey, recordEdit, redoEdit, undoEdit, type EditHistory, type FieldState } from "./edit_history";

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
    const back = undoEdit(h, "9.500.000")!;
    expect(back.state).toEqual(at("500.000", 0));
    const first = undoEdit(back.history, "500.000")!;
    expect(first.state).toEqual(at("1.500.000", 2));
    expect(undoEdit(first.history, "1.500.000")).toBeNull();
    const again = redoEdit(first.history, "1.500.000")!;
    expect(again.state).toEqual(at("500.000", 0));
    expect(redoEdit(redoEdit(again.history, "500.000")!.history, "9.500.000")).toBeNull();
  });

  it("keeps a selection that stood before an edit", () => {
    const h = recordEdit(emptyHistory, at("1.500.000", 0, 3), at("00.000", 0));
    expect(undoEdit(h, "00.000")!.state).toEqual(at("1.500.000", 0, 3));
  });

  it("drops the edits undone once a new edit is made", () => {
    const h = recordEdit(undoEdit(edits("", "1", "15"), "15")!.history, at("1"), at("17"));
    expect(redoEdit(h, "17")).toBeNull();
    expect(undoEdit(h, "17")!.state).toEqual(at("1"));
  });

  it("takes an edit that leaves the text as it was for none", () => {
    expect(recordEdit(edits("", "1"), at("1"), at("1", 0))).toEqual(edits("", "1"));
  });

  it("starts afresh, and undoes nothing, once the text was set from outside", () => {
    const h = edits("", "1", "15");
    expect(undoEdit(h, "")).toBeNull();
    expect(redoEdit(undoEdit(h, "15")!.history, "7")).toBeNull();
    const fresh = recordEdit(h, at(""), at("2"));
    expect(undoEdit(fresh, "2")!.state).toEqual(at(""));
    expect(undoEdit(undoEdit(fresh, "2")!.history, "")).toBeNull();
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
