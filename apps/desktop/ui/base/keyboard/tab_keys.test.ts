import { describe, expect, it } from "vitest";
import { tabKeyTarget } from "./tab_keys";

describe("where a key moves the focus in a tab list", () => {
  it.each([
    ["Right to the next tab", "ArrowRight", 0, 6, 1],
    ["Right from the last round to the first", "ArrowRight", 5, 6, 0],
    ["Left to the tab before", "ArrowLeft", 3, 6, 2],
    ["Left from the first round to the last", "ArrowLeft", 0, 6, 5],
    ["Home to the first", "Home", 4, 6, 0],
    ["End to the last", "End", 1, 6, 5],
    ["Down moves nothing", "ArrowDown", 1, 6, null],
    ["Enter moves nothing: it opens the tab", "Enter", 1, 6, null],
    ["nothing from outside the tabs", "ArrowRight", -1, 6, null],
    ["nothing in an empty list", "End", 0, 0, null],
  ] as const)("%s", (_name, key, index, count, expected) => {
    expect(tabKeyTarget(key, index, count)).toBe(expected);
  });
});
