import { describe, expect, it } from "vitest";
import { ROW_MARGIN, ROW_STEP, rowWindow } from "./row_window";

describe("rowWindow", () => {
  it.each([
    // count, row height, view top, view height, first, last
    [5000, 40, 0, 800, 0, 60],
    [5000, 40, 4000, 800, 60, 160],
    [5000, 40, 4010, 800, 60, 180],
    [5000, 40, 199_000, 800, 4920, 5000],
    [30, 40, 0, 800, 0, 30], // a short table is drawn whole
    [5000, 40, -300, 800, 0, 60], // the table starts below the top of the view
    [5000, 40, 250_000, 800, 5000, 5000], // the view is past the table's end
    [0, 40, 0, 800, 0, 0],
  ])("%i rows of %i px seen from %i px over %i px: rows %i to %i", (count, h, top, height, first, last) => {
    expect(rowWindow(count, h, top, height)).toEqual({ first, last });
  });

  it("always covers what is in view with the margin on both sides", () => {
    for (let top = 0; top < 200_000; top += 1237) {
      const w = rowWindow(5000, 39, top, 700);
      expect(w.first).toBeLessThanOrEqual(Math.max(0, Math.floor(top / 39) - ROW_MARGIN));
      expect(w.last).toBeGreaterThanOrEqual(Math.min(5000, Math.ceil((top + 700) / 39) + ROW_MARGIN));
      expect(w.first % ROW_STEP).toBe(0);
    }
  });
});
