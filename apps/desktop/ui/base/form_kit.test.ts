import { describe, expect, it } from "vitest";
import { shownDate, typedDateText, wholeAmountEdit } from "./form_kit";

describe("the date field's text", () => {
  it.each([
    ["2026-03-05", "05/03/2026"], ["", ""], ["05/03/2026", "05/03/2026"], ["2026-3-5", "2026-3-5"],
  ])("shows %j as %j", (iso, text) => expect(shownDate(iso)).toBe(text));

  // What stands after a key typed at the end of the field.
  it.each([
    ["1", "1"], ["10", "10/"], ["10//", "10/"], ["100", "10/0"], ["10/04", "10/04/"], ["10/04//", "10/04/"],
    ["10/042", "10/04/2"], ["10042026", "10/04/2026"], ["1/", "1/"], ["1/4", "1/4"], ["1/4/2026", "1/4/2026"],
    ["1/04", "1/04/"], ["2026-04-10", "2026-04-10"], ["10/04/2026", "10/04/2026"],
    // Year first, key by key: the dash after the year takes the field's slashes back.
    ["20/26/-", "2026-"], ["2026-0", "2026-0"], ["2026-03-", "2026-03-"], ["2026-03-05", "2026-03-05"],
    // Day first with dashes: the dash replaces the slash the field put in.
    ["05/-", "05-"], ["05-0", "05-0"], ["05-03-2026", "05-03-2026"],
  ])("typed %j reads %j", (typed, text) => expect(typedDateText(typed)).toBe(text));

  // Each key of a date typed at the end, as the field rewrites the text after it.
  it.each([
    ["2026-03-05", "2026-03-05"], ["05032026", "05/03/2026"], ["05/03/2026", "05/03/2026"], ["5-3-2026", "5-3-2026"],
  ])("typed key by key, %j stands as %j", (keys, shown) => {
    const text = [...keys].reduce((t, k) => typedDateText(t + k).slice(0, 10), "");
    expect(text).toBe(shown);
  });
});

describe("a whole-peso field's text", () => {
  // Each key typed at the end, judged as the field judges it: once a separator is typed or while a refused text stands.
  const typeKeys = (keys: string) => [...keys].reduce(
    (last, key) => wholeAmountEdit(last.shown + key, last.refused || key === "." || key === ","),
    { shown: "", amount: "", refused: false });

  it.each([
    ["1500000", "1.500.000", "1.500.000"],
    ["1.500.000", "1.500.000", "1.500.000"],
    // Commas in groups of three are thousands, as when the text is pasted: they stay as typed.
    ["1,500,000", "1,500,000", "1.500.000"],
    ["1,500", "1,500", "1.500"],
    ["0,500", "0,500", "500"],
    ["1,500a,000", "1,500,000", "1.500.000"],
  ])("typed key by key, %j stands as %j and hands on %j", (keys, shown, amount) => {
    expect(typeKeys(keys)).toEqual({ shown, amount, refused: false });
  });

  it.each([
    ["1.500.000,75", "1.500.000,75"], ["1500000,75", "1.500.000,75"], ["1.500,75", "1.500,75"], ["1,5000", "1,5000"],
    ["1,500,000.50", "1,500,000.50"], ["1500000.5", "1.500.000.5"], ["1,500,00", "1,500,00"], ["12.", "12."], ["1.500,", "1.500,"],
  ])("typed key by key, %j is refused as %j", (keys, shown) => {
    expect(typeKeys(keys)).toEqual({ shown, amount: "", refused: true });
  });

  it("takes the field's own grouping dots as no decimal point", () => {
    expect(wholeAmountEdit("1.5000", false)).toEqual({ shown: "15.000", amount: "15.000", refused: false });
    expect(wholeAmountEdit("1.5000", true)).toEqual({ shown: "1.5000", amount: "", refused: true });
  });

  it("reads pasted text whole", () => {
    expect(wholeAmountEdit("$ 1 500 000", true)).toEqual({ shown: "1.500.000", amount: "1.500.000", refused: false });
    expect(wholeAmountEdit("$ 1,500,000", true)).toEqual({ shown: "1,500,000", amount: "1.500.000", refused: false });
  });
});
