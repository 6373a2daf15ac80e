import { describe, expect, it } from "vitest";
import { isDismissKey, keyTarget, rowAfterRemoval, tabbableRow } from "./row_keys";

describe("the row that stands in the Tab order", () => {
  it.each([
    ["the first drawn row when none was focused or chosen", ["a", "b", "c"], null, null, "a"],
    ["the chosen row", ["a", "b", "c"], null, "b", "b"],
    ["the focused row before the chosen one", ["a", "b", "c"], "c", "b", "c"],
    ["the chosen row when the focused one is no longer drawn", ["a", "b", "c"], "z", "b", "b"],
    ["the first row when neither is drawn", ["a", "b"], "y", "z", "a"],
    ["none in an empty table", [], "a", "a", null],
  ] as const)("%s", (_name, drawn, focused, chosen, expected) => {
    expect(tabbableRow(drawn, focused, chosen)).toBe(expected);
  });
});

describe("where a key moves the focus among the rows", () => {
  it.each([
    ["Down to the next row", "ArrowDown", 3, 10, 4, 4],
    ["Down stays on the last row", "ArrowDown", 9, 10, 4, 9],
    ["Up to the row before", "ArrowUp", 3, 10, 4, 2],
    ["Up stays on the first row", "ArrowUp", 0, 10, 4, 0],
    ["Home to the first row", "Home", 7, 10, 4, 0],
    ["End to the last row", "End", 2, 5000, 14, 4999],
    ["PageDown by the rows in view", "PageDown", 2, 10, 4, 6],
    ["PageDown no further than the last row", "PageDown", 8, 10, 4, 9],
    ["PageUp by the rows in view", "PageUp", 6, 10, 4, 2],
    ["PageUp no further than the first row", "PageUp", 2, 10, 4, 0],
    ["a page of at least one row", "PageDown", 2, 10, 0, 3],
    ["another key moves nothing", "ArrowLeft", 2, 10, 4, null],
    ["nothing in an empty table", "End", 0, 0, 4, null],
  ] as const)("%s", (_name, key, index, count, page, expected) => {
    expect(keyTarget(key, index, count, page)).toBe(expected);
  });
});

describe("the row that takes a removed row's place", () => {
  it.each([
    ["the next one", ["a", "b", "c"], "b", "c"],
    ["the one before when the last goes", ["a", "b", "c"], "c", "b"],
    ["none when the only row goes", ["a"], "a", null],
    ["none for a row that is not in the table", ["a", "b"], "z", null],
  ] as const)("%s", (_name, ids, id, expected) => {
    expect(rowAfterRemoval(ids, id)).toBe(expected);
  });
});

describe("the Escape that closes a panel", () => {
  const plain = { key: "Escape", altKey: false, ctrlKey: false, metaKey: false, shiftKey: false, isComposing: false, defaultPrevented: false };
  it.each([
    ["plain Escape", {}, true],
    ["with Shift held", { shiftKey: true }, false],
    ["with Ctrl held", { ctrlKey: true }, false],
    ["while an input method composes", { isComposing: true }, false],
    ["once a control inside took it", { defaultPrevented: true }, false],
    ["another key", { key: "Enter" }, false],
  ] as const)("%s", (_name, change, expected) => {
    expect(isDismissKey({ ...plain, ...change })).toBe(expected);
  });
});
