import { describe, expect, it } from "vitest";
import { amountFieldText, amountFieldValue, pesos } from "../../base/format";
import { decimalEsCo } from "../../rules";
import { monthsFieldText, percent, readPlainRate } from "./readings";

describe("amount field", () => {
  it.each([
    ["1500000", "1.500.000", 1500000],
    ["1.500.000x", "1.500.000", 1500000],
    ["abc", "", 0],
    ["", "", 0],
    ["007", "7", 7],
    ["0", "0", 0],
  ])("%j shows %j worth %d", (typed, shown, value) => {
    expect(amountFieldText(typed)).toBe(shown);
    expect(amountFieldValue(amountFieldText(typed))).toBe(value);
  });

  // Commas in groups of three are thousands, as the amount reader takes them.
  it.each([["1,500,000", 1500000], ["1.500.000", 1500000], ["$ 1 500 000", 1500000]])("%j as handed on is worth %d", (text, value) => {
    expect(amountFieldValue(text)).toBe(value);
  });

  // A whole-peso field hands on the refused text itself: it reads as no amount.
  it.each(["1.500.000,75", "1500000.5", "1.500,"])("%j carries centavos and reads as none", (typed) => {
    expect(amountFieldValue(typed)).toBeNull();
  });
});

describe("rate and months readings", () => {
  it.each([
    ["24,5", 24.5], ["24.5", 24.5], ["", 0], ["  ", 0], ["-5", -5], ["28", 28],
    ["abc", null], ["1,2,3", null], ["1e1", null], ["1,5e1", null], ["Infinity", null],
  ])("rate %j reads %j", (text, value) => expect(readPlainRate(text)).toBe(value));

  it("months keep only digits", () => expect(monthsFieldText("1a2 m")).toBe("12"));
});

describe("displays", () => {
  it.each([
    [936497.4, "$ 936.497"], [0, "$ 0"], [0.5, "$ 1"], [-2.5, "$ -3"], [11237960.2, "$ 11.237.960"],
  ])("pesos(%d) is %j", (v, t) => expect(pesos(v)).toBe(t));

  it.each([
    [0.0184292, "1,8429 %"], [0.28, "28 %"], [-0.05, "-5 %"], [-0.0000001, "0 %"], [12.5, "1.250 %"],
  ])("percent(%d) is %j", (v, t) => expect(percent(v)).toBe(t));

  it("plain numbers keep up to the decimals asked", () => {
    expect(decimalEsCo(19.09, 3)).toBe("19,09");
    expect(decimalEsCo(1234.5678, 3)).toBe("1.234,568");
  });
});
