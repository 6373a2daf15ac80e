import { describe, expect, it } from "vitest";
import { tabbableRow } from "./row_keys";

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
