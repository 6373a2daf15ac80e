// Small readers and formatters shared by every screen and export. Payload
// records are loosely typed, so each reader gives an empty value instead of
// failing. Numbers are grouped by hand rather than through Intl: the es-CO
// locale data groups four-digit numbers differently between engines, and the
// display must be "1.234" everywhere.

import { dayNumber, daysInMonth, decimalNumber, formatInteger, groupThousands, separatorsGroupThousands } from "../rules";

export type Loose = Record<string, unknown>;

// A non-null object (arrays included) unchanged; anything else an empty object.
export function objectOrEmpty(value: unknown): Loose {
  return value !== null && typeof value === "object" ? (value as Loose) : {};
}

// The empty text for null, absent and any object; otherwise the value as text.
export function textOf(value: unknown): string {
  if (value === null || value === undefined || typeof value === "object") return "";
  return String(value);
}

// Entries of a record's fields hold their datum under value.
export function fieldValue(value: unknown): unknown {
  if (value !== null && typeof value === "object" && "value" in value) return (value as { value: unknown }).value;
  return value;
}

export function datePart(value: unknown): string {
  return textOf(value).slice(0, 10);
}

/** "$ 936.497": whole pesos, halves away from zero. */
export function pesos(value: number): string {
  return "$ " + formatInteger(value);
}

// An amount field keeps the digits typed, read as a whole number and grouped:
// "1500000" shows "1.500.000", "0012" shows "12"; no digit leaves it empty.
export function amountFieldText(typed: string): string {
  const digits = typed.replace(/\D/g, "").replace(/^0+(?=\d)/, "");
  return groupThousands(digits);
}

/**
 * Whether typed text carries a decimal part: a separator that the amount reader
 * does not take as thousands ("1.500.000" and "1,500,000" are whole; "1.500.000,75",
 * "1500000.5" and "12." are not). A whole-peso field refuses such text instead of
 * folding the centavos into it; an ambiguous one ("1,5000") is refused too, never guessed.
 */
export function hasDecimalPart(typed: string): boolean {
  return !separatorsGroupThousands(typed);
}

/**
 * The value of an amount field: the number its digits form, 0 when it has none;
 * none while its text carries a decimal part, which a whole-peso field refuses.
 */
export function amountFieldValue(text: string): number | null {
  if (hasDecimalPart(text)) return null;
  const digits = text.replace(/\D/g, "");
  return digits === "" ? 0 : Number(digits);
}

// A typed amount: every "." groups thousands, the first "," is the decimal point.
export function readNumber(value: unknown): number | null {
  if (typeof value === "number") return Number.isFinite(value) ? value : null;
  if (typeof value !== "string" || value.trim() === "") return null;
  const text = value.replace(/\./g, "").replace(",", ".");
  return decimalNumber(text);
}

function pad2(n: number): string {
  return String(n).padStart(2, "0");
}

function pad4(n: number): string {
  return String(n).padStart(4, "0");
}

// Today's local calendar date; never the UTC date, which is a day ahead in a Colombian evening.
export function todayLocal(now: Date = new Date()): string {
  return `${pad4(now.getFullYear())}-${pad2(now.getMonth() + 1)}-${pad2(now.getDate())}`;
}

const DAY_MS = 86_400_000;
const DATE_HEAD = /^(\d{4})-(\d{2})-(\d{2})/;

// Days since 1970-01-01 of year, month and day, on the rule core's calendar;
// month and day roll over (month 13 is January of the next year).
function civilDay(y: number, m: number, d: number): number {
  const yearShift = Math.floor((m - 1) / 12);
  return dayNumber(y + yearShift, m - 1 - yearShift * 12 + 1, d);
}

// Milliseconds of the UTC midnight of year, month and day.
function utcMidnight(y: number, m: number, d: number): number {
  return civilDay(y, m, d) * DAY_MS;
}

function dayOf(date: string): number {
  const m = DATE_HEAD.exec(date);
  return m ? civilDay(Number(m[1]), Number(m[2]), Number(m[3])) : NaN;
}

// Days from a to b (YYYY-MM-DD), counted between UTC midnights so that no
// daylight-saving change makes a fraction; NaN when either is not a date.
export function dayDifference(a: string, b: string): number {
  return dayOf(b) - dayOf(a);
}

// The spreadsheet day number of a text that begins like YYYY-MM-DD (1970-01-01 is 25569).
export function excelSerialDate(text: string): number | null {
  if (!DATE_HEAD.test(text)) return null;
  return dayOf(text) + 25569;
}

const XML_SPECIAL: Record<string, string> = { "<": "&lt;", ">": "&gt;", "&": "&amp;", '"': "&quot;" };
// Characters XML 1.0 cannot hold: the control characters but tab, line feed and
// carriage return, U+FFFE, U+FFFF and half of a surrogate pair standing alone.
// A reader that meets one refuses the whole part, so they are dropped.
const XML_FORBIDDEN =
  // eslint-disable-next-line no-control-regex
  /[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]|[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

export function xmlCharsOnly(text: string): string {
  return text.replace(XML_FORBIDDEN, "");
}

export function escapeXml(text: string): string {
  return xmlCharsOnly(text).replace(/[<>&"]/g, (c) => XML_SPECIAL[c]);
}

// Bijective base 26: 0 is A, 25 is Z, 26 is AA.
export function columnLetters(index: number): string {
  let k = Math.floor(index) + 1;
  let out = "";
  while (k > 0) {
    const r = (k - 1) % 26;
    out = String.fromCharCode(65 + r) + out;
    k = Math.floor((k - 1) / 26);
  }
  return out;
}

// ISO 8601 date or date-time: a date alone is UTC midnight, a date-time without
// an offset is local time. Read by hand so that every engine agrees on what is
// readable (Date.parse also takes engine-specific forms).
const ISO = /^(\d{4})-(\d{2})-(\d{2})(?:[Tt ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?(?:([Zz])|([+-])(\d{2}):?(\d{2}))?)?$/;

export function isoTimeMs(value: unknown): number | null {
  if (typeof value !== "string") return null;
  const m = ISO.exec(value.trim());
  if (!m) return null;
  const [y, mo, d] = [Number(m[1]), Number(m[2]), Number(m[3])];
  if (mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo)) return null;
  if (m[4] === undefined) return utcMidnight(y, mo, d);
  const h = Number(m[4]), mi = Number(m[5]), s = m[6] === undefined ? 0 : Number(m[6]);
  const ms = m[7] === undefined ? 0 : Number(m[7].slice(0, 3).padEnd(3, "0"));
  if (h > 24 || mi > 59 || s > 59 || (h === 24 && (mi > 0 || s > 0 || ms > 0))) return null;
  const clock = ((h * 60 + mi) * 60 + s) * 1000 + ms;
  if (m[8] !== undefined) return utcMidnight(y, mo, d) + clock;
  if (m[9] !== undefined) {
    const oh = Number(m[10]), om = Number(m[11]);
    if (oh > 23 || om > 59) return null;
    const offset = (oh * 60 + om) * 60_000 * (m[9] === "-" ? -1 : 1);
    return utcMidnight(y, mo, d) + clock - offset;
  }
  const local = new Date(0);
  local.setFullYear(y, mo - 1, d);
  local.setHours(h, mi, s, ms);
  return local.getTime();
}

const LOCAL_DATE_TIME = new Intl.DateTimeFormat("es-CO", { dateStyle: "medium", timeStyle: "short" });

// An ISO instant as the user's local date and time, in the medium date and short
// time of es-CO; null when the text is not a readable instant.
export function localDateTime(value: unknown): string | null {
  const ms = isoTimeMs(value);
  return ms === null ? null : LOCAL_DATE_TIME.format(new Date(ms));
}

// The text of a failure: a command rejects with its Spanish error text; anything
// else thrown is shown by its message.
export function errorText(e: unknown): string {
  return typeof e === "string" ? e : e instanceof Error ? e.message : String(e);
}

// JSON text parsed, or undefined when it is not JSON.
export function parseJson(text: string): unknown {
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}
