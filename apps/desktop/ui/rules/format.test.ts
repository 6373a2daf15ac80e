import { describe, expect, it } from "vitest";
import { decimalNumber, formatInteger, plainDecimal } from "./format";

// The engine-sensitive cases run in Node and in the window from base/format.fixture.ts;
// these are the inputs a loosely typed record can hand over.
describe("whole numbers in the es-CO form", () => {
  it.each([
    [Infinity, ""], [NaN, ""], [undefined, ""], [{}, ""], [true, ""], ["0x10", ""], ["Infinity", ""],
    [" 12 ", "12"], ["-1234.5", "-1.235"], [0.5, "1"], [-0, "0"], [1000, "1.000"], [100000, "100.000"],
  ])("formatInteger(%j) is %j", (v, expected) => expect(formatInteger(v)).toBe(expected));
});

// The treaty rate and the number display take an exponent; the tools' rate field does not.
describe("decimal numbers with and without an exponent", () => {
  it.each([
    ["12.5", 12.5, 12.5], [" -3 ", -3, -3], ["5.", 5, 5], [".5", 0.5, 0.5], ["+7", 7, 7],
    ["1e1", 10, null], ["1.5E-2", 0.015, null], ["1e400", null, null],
    ["", null, null], ["12,5", null, null], ["0x10", null, null], ["Infinity", null, null], ["1e", null, null], [".", null, null],
  ])("%j reads %j with an exponent allowed and %j without", (text, withExponent, plain) => {
    expect(decimalNumber(text)).toBe(withExponent);
    expect(plainDecimal(text)).toBe(plain);
  });
});
