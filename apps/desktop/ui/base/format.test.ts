import { describe, expect, it } from "vitest";
import {
  columnLetters, datePart, dayDifference, escapeXml, excelSerialDate, fieldValue,
  isoTimeMs, localDateTime, objectOrEmpty, readNumber, textOf, todayLocal,
} from "./format";
import { formatCases, runFormatCase } from "./format.fixture";

describe("the cases shared with the window test", () => {
  it.each(formatCases.map((c) => [c.helper, JSON.stringify(c.args), c]))("%s%s", (_h, _a, c) => {
    expect(runFormatCase(c)).toEqual(c.expected);
  });
});

describe("accessors", () => {
  const arr = [1];
  const obj = { a: 1 };
  it.each([
    [obj, obj], [arr, arr], [null, {}], [undefined, {}], ["x", {}], [3, {}],
  ])("objectOrEmpty(%j)", (v, expected) => {
    if (typeof v === "object" && v !== null) expect(objectOrEmpty(v)).toBe(v);
    else expect(objectOrEmpty(v)).toEqual(expected);
  });

  it.each([
    [null, ""], [undefined, ""], [{}, ""], [[1, 2], ""], ["hola", "hola"], [12.5, "12.5"],
    [0, "0"], [true, "true"], [false, "false"],
  ])("textOf(%j) is %j", (v, expected) => expect(textOf(v)).toBe(expected));

  it.each([
    [{ value: 5 }, 5], [{ value: null }, null], [{ v: 5 }, { v: 5 }], [7, 7], [null, null],
  ])("fieldValue(%j)", (v, expected) => expect(fieldValue(v)).toEqual(expected));

  it.each([
    ["2026-08-14T15:00:00Z", "2026-08-14"], ["2026", "2026"], [null, ""], [20260814123, "2026081412"],
  ])("datePart(%j)", (v, expected) => expect(datePart(v)).toBe(expected));
});

describe("numbers", () => {
  it.each([
    [42.5, 42.5], [Infinity, null], [NaN, null], ["", null], [".", null], [",", null], ["0x1F", null],
    ["abc", null], [null, null], [true, null], ["1.234.567", 1234567], ["12,", 12], [",5", 0.5],
  ])("readNumber(%j) is %j", (v, expected) => expect(readNumber(v)).toBe(expected));
});

describe("dates", () => {
  it("todayLocal is the local calendar date, zero-padded", () => {
    expect(todayLocal(new Date(2026, 2, 5, 23, 59))).toBe("2026-03-05");
    expect(todayLocal(new Date(2026, 10, 9, 0, 0))).toBe("2026-11-09");
    expect(todayLocal()).toMatch(/^\d{4}-\d{2}-\d{2}$/);
  });

  it.each([
    ["2026-01-01", "2026-01-01", 0], ["2026-01-01", "2027-01-01", 365], ["2024-02-28", "2024-03-01", 2],
    ["0050-01-01", "0050-01-02", 1], ["2026-01-01", "fecha", NaN],
  ])("dayDifference(%s, %s) is %d", (a, b, expected) => expect(dayDifference(a, b)).toBe(expected));

  it.each([
    ["2026-08-14T15:00:00Z", "2026-08-14"], ["2026-13-01", "2027-01-01"], ["1899-12-30", "1899-12-30"], ["26-01-01", null],
    ["", null], ["x2026-01-01", null],
  ])("excelSerialDate(%j)", (text, date) => {
    const expected = date === null ? null : Math.round(Date.parse(date + "T00:00:00Z") / 86_400_000) + 25569;
    expect(excelSerialDate(text)).toBe(expected);
  });

  it("1899-12-30 is day 0 of the spreadsheet calendar", () => expect(excelSerialDate("1899-12-30")).toBe(0));

  it.each([
    ["2026-03-01T10:20:30.123Z", Date.UTC(2026, 2, 1, 10, 20, 30, 123)],
    ["2026-03-01T10:20:30.123456+00:00", Date.UTC(2026, 2, 1, 10, 20, 30, 123)],
    ["2026-03-01T05:20:30-05:00", Date.UTC(2026, 2, 1, 10, 20, 30)],
    ["2026-03-01T10:20Z", Date.UTC(2026, 2, 1, 10, 20)],
    ["2026-03-01", Date.UTC(2026, 2, 1)],
    ["2026-03-01T10:20:30", new Date(2026, 2, 1, 10, 20, 30).getTime()],
    ["2026-02-30T00:00:00Z", null], ["2026-03-01T25:00:00Z", null], ["mañana", null], ["", null],
    ["March 1, 2026", null], [1700000000000, null], [null, null],
  ])("isoTimeMs(%j)", (v, expected) => expect(isoTimeMs(v)).toBe(expected));

  it("shows an instant as its local date and time, and nothing for an unreadable one", () => {
    const local = localDateTime("2026-03-01T10:04:00");
    expect(local).toMatch(/2026/);
    expect(local).toMatch(/10:04/);
    // The same instant written in UTC and with an offset reads the same.
    expect(localDateTime("2026-03-01T15:04:05.123Z")).toBe(localDateTime("2026-03-01T10:04:05-05:00"));
    expect([localDateTime(""), localDateTime("ayer"), localDateTime(null), localDateTime(1700000000000)]).toEqual([null, null, null, null]);
  });
});

describe("spreadsheet encoders", () => {
  it.each([
    ['a<b>&"c"', "a&lt;b&gt;&amp;&quot;c&quot;"],
    ["it's", "it's"],
    ["&lt;", "&amp;lt;"],
    ["uno\fdos\ntres\tcuatro\r", "unodos\ntres\tcuatro\r"],
    ["\u0000\u0008\u000B\u000E\u001F\u007F", "\u007F"],
    ["a\uFFFEb\uFFFFc\uFFFDd", "abc\uFFFDd"],
    ["lone \uD800x \uDC00y \uDBFF", "lone x y "],
    ["pair \uD83D\uDE00 kept", "pair \uD83D\uDE00 kept"],
  ])("escape_xml(%j)", (text, expected) => expect(escapeXml(text)).toBe(expected));

  it.each([[0, "A"], [25, "Z"], [26, "AA"], [27, "AB"], [51, "AZ"], [52, "BA"], [701, "ZZ"], [702, "AAA"], [16383, "XFD"]])(
    "columnLetters(%i) is %s", (n, expected) => expect(columnLetters(n)).toBe(expected));
});
