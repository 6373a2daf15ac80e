import { describe, expect, it } from "vitest";
import { LINE_PX, isTabStop, overflows, scrollTarget, type ScrollMetrics } from "./scroll_box";

// A card 300 px tall holding 945 px, its headline of 116 px pinned at its top.
const card: ScrollMetrics = { top: 0, left: 0, height: 300, width: 360, contentHeight: 945, contentWidth: 360, pinned: 116 };
const cardEnd = 945 - 300;
const page = 300 - 116 - LINE_PX;
// A table box 660 px wide holding 804 px, as tall as its table.
const table: ScrollMetrics = { top: 0, left: 0, height: 2400, width: 660, contentHeight: 2400, contentWidth: 804, pinned: 0 };

describe("scrollTarget", () => {
  it.each([
    ["ArrowDown", card, { top: LINE_PX, left: 0 }],
    ["ArrowUp", { ...card, top: 100 }, { top: 100 - LINE_PX, left: 0 }],
    ["PageDown", card, { top: page, left: 0 }],
    ["PageUp", { ...card, top: 200 }, { top: 200 - page, left: 0 }],
    ["End", card, { top: cardEnd, left: 0 }],
    ["Home", { ...card, top: 300 }, { top: 0, left: 0 }],
    // Near the end a page stops at the end.
    ["PageDown", { ...card, top: cardEnd - 10 }, { top: cardEnd, left: 0 }],
    ["ArrowRight", table, { top: 0, left: LINE_PX }],
    ["ArrowLeft", { ...table, left: 144 }, { top: 0, left: 104 }],
    // A box that scrolls only sideways takes Home and End to its first and last column.
    ["End", table, { top: 0, left: 144 }],
    ["Home", { ...table, left: 144 }, { top: 0, left: 0 }],
  ] as const)("%s moves the box", (key, m, to) => {
    expect(scrollTarget(key, m)).toEqual(to);
  });

  it.each([
    ["a key that scrolls nothing", "Enter", card],
    ["Up at the top", "ArrowUp", card],
    ["Home at the top", "Home", card],
    ["Down at the end", "ArrowDown", { ...card, top: cardEnd }],
    ["End at the end, a fraction short", "End", { ...card, top: cardEnd - 0.5 }],
    ["Down in a box that scrolls only sideways", "ArrowDown", table],
    ["PageDown in a box that scrolls only sideways", "PageDown", table],
    ["Right at the last column", "ArrowRight", { ...table, left: 144 }],
  ] as const)("leaves %s to the page", (_what, key, m) => {
    expect(scrollTarget(key, m)).toBeNull();
  });

  it("keeps a line of the last page in view even in a box shorter than its pinned part", () => {
    expect(scrollTarget("PageDown", { ...card, height: 120 })).toEqual({ top: LINE_PX, left: 0 });
  });
});

describe("overflows", () => {
  it.each([
    [card, true],
    [table, true],
    [{ ...card, contentHeight: 300.6 }, false],
    [{ ...table, contentWidth: 660 }, false],
  ] as const)("%o gives %s", (m, want) => {
    expect(overflows(m)).toBe(want);
  });
});

describe("isTabStop", () => {
  it.each([
    ["a box of text that overflows", { overflows: true, holdsControls: false, holdsFocus: false }, true],
    ["a box of text that fits", { overflows: false, holdsControls: false, holdsFocus: false }, false],
    ["a box of controls that overflows holding one", { overflows: true, holdsControls: true, holdsFocus: false }, false],
    // The window grew under a box that holds the focus: the focus would fall to the page.
    ["a box that no longer overflows while it holds the focus", { overflows: false, holdsControls: false, holdsFocus: true }, true],
    ["a box of controls holding the focus", { overflows: false, holdsControls: true, holdsFocus: true }, true],
  ] as const)("%s", (_what, s, want) => {
    expect(isTabStop(s)).toBe(want);
  });
});
