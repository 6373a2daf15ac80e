import { describe, expect, it } from "vitest";
import { shiftInto } from "./in_view";

describe("shiftInto", () => {
  // A box whose view spans 100 to 420 (sideways: 80 px of pinned amounts over its right edge counted out).
  const view = { viewStart: 100, viewEnd: 420 };
  it.each([
    ["wholly in view", { start: 150, end: 300 }, 0],
    ["under the pinned amounts", { start: 380, end: 460 }, 40],
    ["past the far edge", { start: 600, end: 700 }, 280],
    ["cut at the near edge", { start: 60, end: 160 }, -40],
    ["larger than the view, shows its start", { start: 200, end: 900 }, 100],
    ["a fraction over, already in view", { start: 100, end: 420.4 }, 0],
    // A line put above it pushed it below the box's bottom.
    ["pushed below the bottom", { start: 400, end: 440 }, 20],
    // A summary that closed above it left it over the box's top.
    ["left over the top", { start: -300, end: -260 }, -400],
  ] as const)("%s", (_what, c, want) => {
    expect(shiftInto({ ...c, ...view })).toBe(want);
  });
});
