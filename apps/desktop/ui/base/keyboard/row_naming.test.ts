import { describe, expect, it } from "vitest";
import { rowNaming } from "./row_naming";

describe("the ids that name a row and its first cell", () => {
  it.each([
    // row, naming cells, the name, the ids of cells 0 to 3
    [0, [0], "t-0-0", ["t-0-0", undefined, undefined, undefined]],
    [7, [0, 2, 3], "t-7-0 t-7-2 t-7-3", ["t-7-0", undefined, "t-7-2", "t-7-3"]],
    [12, [0, 1, 2, 3], "t-12-0 t-12-1 t-12-2 t-12-3", ["t-12-0", "t-12-1", "t-12-2", "t-12-3"]],
  ] as const)("row %i named by cells %j", (row, naming, name, ids) => {
    const n = rowNaming("t", row, naming);
    expect(n.name).toBe(name);
    expect([0, 1, 2, 3].map(n.cellId)).toEqual(ids);
  });

  it("never gives two rows' cells one id", () => {
    const ids = [1, 11, 111].flatMap((row) => [1, 11].map((i) => rowNaming("t", row, [1, 11]).cellId(i)));
    expect(new Set(ids).size).toBe(ids.length);
  });
});
