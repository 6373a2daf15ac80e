import { describe, expect, it } from "vitest";
import { shownDate, typedDateText } from "./date_text";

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
