import { describe, expect, it } from "vitest";
import { addMonthsClamped, daysBetween, formatIsoDate, isCalendarDate, parseDate, parseDayFirstDate } from "./dates";

const AMBIGUOUS = "Esa fecha puede leerse de dos maneras. Confírmala para poder continuar.";
const UNSUPPORTED = "No se reconoce el formato de la fecha. Usa AAAA-MM-DD o DD/MM/AAAA.";

describe("parseDate reads", () => {
  it.each<[string, string]>([
    ["2026-08-15T10:00:00Z", "2026-08-15"],
    ["2026-08-15 10:00", "2026-08-15"],
    ["  2026-08-15  ", "2026-08-15"],
    ["15/08/2026", "2026-08-15"],
    ["08/15/2026", "2026-08-15"],
    ["15-8/2026", "2026-08-15"],
    ["05/05/2026", "2026-05-05"],
    ["29/02/2024", "2024-02-29"],
    ["31/12/2026", "2026-12-31"],
    ["0100-01-01", "0100-01-01"],
  ])("%j as %s", (text, iso) => {
    expect(parseDate(text)).toEqual({ ok: true, value: { iso, original: text } });
  });
});

describe("parseDayFirstDate, for a field that asks for dd/mm/aaaa", () => {
  it.each<[string, string]>([
    ["05/08/2026", "2026-08-05"],
    ["5-8-2026", "2026-08-05"],
    ["1/4/2026", "2026-04-01"],
    ["29/02/2024", "2024-02-29"],
    ["2026-03-05", "2026-03-05"],
  ])("%j as %s, the day first", (text, iso) => {
    expect(parseDayFirstDate(text)).toEqual({ ok: true, value: { iso, original: text } });
  });

  it.each<[string, string, string]>([
    ["08/15/2026", "fecha_inexistente", "Esa fecha no existe en el calendario: 08/15/2026."],
    ["31/04/2026", "fecha_inexistente", "Esa fecha no existe en el calendario: 31/04/2026."],
    ["29/02/2025", "fecha_inexistente", "Esa fecha no existe en el calendario: 29/02/2025."],
    ["10/04", "formato_no_soportado", UNSUPPORTED],
    ["10/04/26", "formato_no_soportado", UNSUPPORTED],
  ])("refuses %j with %s", (text, code, message) => {
    expect(parseDayFirstDate(text)).toEqual({ ok: false, error: { code, message, original: text } });
  });
});

describe("parseDate refuses", () => {
  it.each<[string, string, string]>([
    ["", "vacio", "No hay fecha."],
    ["2026-8-15", "formato_no_soportado", UNSUPPORTED],
    ["2026/08/15", "formato_no_soportado", UNSUPPORTED],
    ["15.08.2026", "formato_no_soportado", UNSUPPORTED],
    ["2026-08-15x", "formato_no_soportado", UNSUPPORTED],
    ["2026-02-30", "fecha_inexistente", "Esa fecha no existe en el calendario: 2026-02-30."],
    ["31/02/2026", "fecha_inexistente", "Esa fecha no existe en el calendario: 31/02/2026."],
    ["29/02/2025", "fecha_inexistente", "Esa fecha no existe en el calendario: 29/02/2025."],
    ["0050-01-01", "fecha_inexistente", "Esa fecha no existe en el calendario: 0050-01-01."],
    ["2100-02-29", "fecha_inexistente", "Esa fecha no existe en el calendario: 2100-02-29."],
  ])("%j with %s", (text, code, message) => {
    expect(parseDate(text)).toEqual({ ok: false, error: { code, message, original: text } });
  });

  it.each(["05/08/2026", "5-8-2026"])("%j as ambiguous with both readings", (text) => {
    expect(parseDate(text)).toEqual({
      ok: false,
      error: { code: "ambiguo", message: AMBIGUOUS, original: text, candidates: ["2026-08-05", "2026-05-08"] },
    });
  });
});

describe("calendar helpers", () => {
  it("knows the Gregorian calendar", () => {
    expect(isCalendarDate(2000, 2, 29)).toBe(true);
    expect(isCalendarDate(1900, 2, 29)).toBe(false);
    expect(isCalendarDate(99, 1, 1)).toBe(false);
    expect(isCalendarDate(2026, 13, 1)).toBe(false);
    expect(isCalendarDate(2026, 4, 31)).toBe(false);
    expect(formatIsoDate(987, 3, 4)).toBe("0987-03-04");
  });

  it.each<[string, string, number]>([
    ["2026-08-01", "2026-09-01", 31],
    ["2024-02-28", "2024-03-01", 2],
    ["2024-03-01", "2024-02-28", -2],
    ["2026-03-28", "2026-03-30", 2], // across a daylight-saving change elsewhere: still whole days
    ["2027-12-31", "2028-01-01", 1],
    ["1999-12-31", "2000-03-01", 61],
    ["0100-01-01", "9999-12-31", 3_615_899],
  ])("daysBetween(%s, %s) is %d", (from, to, days) => {
    expect(daysBetween(from, to)).toBe(days);
  });

  it.each<[string, number, string]>([
    ["2026-01-31", 1, "2026-02-28"],
    ["2026-01-31", 2, "2026-03-31"],
    ["2024-01-31", 1, "2024-02-29"],
    ["2026-08-15", 12, "2027-08-15"],
    ["2026-12-31", 2, "2027-02-28"],
    ["2026-03-31", -1, "2026-02-28"],
    ["2026-05-10", 0, "2026-05-10"],
  ])("addMonthsClamped(%s, %d) is %s", (date, n, expected) => {
    expect(addMonthsClamped(date, n)).toBe(expected);
  });
});
