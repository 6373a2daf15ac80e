// Reads a date typed as free text (2026-08-15, 15/08/2026) into an ISO date, and counts
// calendar days between two ISO dates. A text that could be two different dates is
// refused as ambiguous rather than read one way. Day counts run on the proleptic
// Gregorian calendar with 24-hour days, as between UTC midnights.

import type { ParseError } from "./amount";
import { errorResult, okResult, type OpResult } from "./result";

export interface ParsedDate {
  iso: string;
  original: string;
}

export function isLeapYear(year: number): boolean {
  return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
}

export function daysInMonth(year: number, month: number): number {
  if (month === 2) return isLeapYear(year) ? 29 : 28;
  return month === 4 || month === 6 || month === 9 || month === 11 ? 30 : 31;
}

export function isCalendarDate(year: number, month: number, day: number): boolean {
  if (!Number.isInteger(year) || !Number.isInteger(month) || !Number.isInteger(day)) return false;
  if (year < 100 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  return day <= daysInMonth(year, month);
}

export function formatIsoDate(year: number, month: number, day: number): string {
  return String(year).padStart(4, "0") + "-" + String(month).padStart(2, "0") + "-" + String(day).padStart(2, "0");
}

const ISO_FORM = /^(\d{4})-(\d{2})-(\d{2})(?:[T\s][\s\S]*)?$/;
const DAY_MONTH_FORM = /^(\d{1,2})[/-](\d{1,2})[/-](\d{4})$/;

export function parseDate(text: string | null | undefined): OpResult<ParsedDate, ParseError> {
  return readDate(text, false);
}

/**
 * A date typed where the field asks for dd/mm/aaaa: the day comes first, so no
 * text is ambiguous and 08/15/2026 does not exist; the ISO form is read as well.
 */
export function parseDayFirstDate(text: string | null | undefined): OpResult<ParsedDate, ParseError> {
  return readDate(text, true);
}

function readDate(text: string | null | undefined, dayFirstOnly: boolean): OpResult<ParsedDate, ParseError> {
  const original = text ?? "";
  const s = original.trim();
  const fail = (code: ParseError["code"], message: string) => errorResult<ParseError>({ code, message, original });
  if (s === "") return fail("vacio", "No hay fecha.");
  const missing = () => fail("fecha_inexistente", "Esa fecha no existe en el calendario: " + s + ".");

  const iso = ISO_FORM.exec(s);
  if (iso) {
    const [y, m, d] = [Number(iso[1]), Number(iso[2]), Number(iso[3])];
    return isCalendarDate(y, m, d) ? okResult({ iso: formatIsoDate(y, m, d), original }) : missing();
  }

  const dm = DAY_MONTH_FORM.exec(s);
  if (dm) {
    const [a, b, y] = [Number(dm[1]), Number(dm[2]), Number(dm[3])];
    const dayFirst = isCalendarDate(y, b, a);
    const monthFirst = !dayFirstOnly && isCalendarDate(y, a, b);
    if (dayFirst && monthFirst && a !== b) {
      return errorResult<ParseError>({
        code: "ambiguo",
        message: "Esa fecha puede leerse de dos maneras. Confírmala para poder continuar.",
        original,
        candidates: [formatIsoDate(y, b, a), formatIsoDate(y, a, b)],
      });
    }
    if (dayFirst) return okResult({ iso: formatIsoDate(y, b, a), original });
    if (monthFirst) return okResult({ iso: formatIsoDate(y, a, b), original });
    return missing();
  }

  return fail("formato_no_soportado", "No se reconoce el formato de la fecha. Usa AAAA-MM-DD o DD/MM/AAAA.");
}

// Days since 1970-01-01 of a civil date, exact for any year (no Date object, whose
// two-digit years and time zones would get in the way).
export function dayNumber(year: number, month: number, day: number): number {
  const y = month <= 2 ? year - 1 : year;
  const era = Math.floor(y / 400);
  const yoe = y - era * 400;
  const mp = (month + 9) % 12;
  const doy = Math.floor((153 * mp + 2) / 5) + day - 1;
  const doe = yoe * 365 + Math.floor(yoe / 4) - Math.floor(yoe / 100) + doy;
  return era * 146097 + doe - 719468;
}

function isoParts(iso: string): [number, number, number] {
  // Five-digit years only arise from adding months past 9999-12.
  const match = /^(\d{4,5})-(\d{2})-(\d{2})$/.exec(iso);
  if (!match) throw new RangeError("Fecha ISO no válida: " + iso);
  return [Number(match[1]), Number(match[2]), Number(match[3])];
}

/** Days from the first ISO date to the second; negative when the second is earlier. */
export function daysBetween(isoFrom: string, isoTo: string): number {
  return dayNumber(...isoParts(isoTo)) - dayNumber(...isoParts(isoFrom));
}

/** The ISO date n whole months later, the day cut to the last day of the target month. */
export function addMonthsClamped(isoDate: string, n: number): string {
  const [y, m, d] = isoParts(isoDate);
  const t = 12 * y + (m - 1) + n;
  const year = Math.floor(t / 12);
  const month = (t - 12 * year) + 1;
  return formatIsoDate(year, month, Math.min(d, daysInMonth(year, month)));
}
