import { describe, expect, it } from "vitest";
import { formatInteger } from "./format";

// The engine-sensitive cases run in Node and in the window from base/format.cases.ts;
// these are the inputs a loosely typed record can hand over.
describe("whole numbers in the es-CO form", () => {
  it.each([
    [Infinity, ""], [NaN, ""], [undefined, ""], [{}, ""], [true, ""], ["0x10", ""], ["Infinity", ""],
    [" 12 ", "12"], ["-1234.5", "-1.235"], [0.5, "1"], [-0, "0"], [1000, "1.000"], [100000, "100.000"],
  ])("formatInteger(%j) is %j", (v, expected) => expect(formatInteger(v)).toBe(expected));
});
