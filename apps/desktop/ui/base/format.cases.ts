// Cases of the formatting helpers whose results could differ between engines
// (number text, local dates, day counts). The unit tests run them in Node; the
// window test runs the same table inside the real web view.
import { decimalEsCo, formatInteger, percentEsCo } from "../rules";
import { amountFieldText, daysBetween, hasDecimalPart, excelSerialDate, pesos, readNumber, todayLocal } from "./format";
import { agendaState } from "./labels";

export const formatHelpers = {
  format_integer: (v: unknown) => formatInteger(v),
  read_number: (v: unknown) => readNumber(v),
  days_between: (a: string, b: string) => daysBetween(a, b),
  excel_serial_date: (t: string) => excelSerialDate(t),
  // today_local of a local wall-clock instant (month from 1).
  today_local_at: (y: number, mo: number, d: number, h: number, mi: number) => todayLocal(new Date(y, mo - 1, d, h, mi)),
  agenda_state: (item: unknown, today: string) => agendaState(item, today),
  pesos: (v: number) => pesos(v),
  decimal_es_co: (v: number, decimals: number) => decimalEsCo(v, decimals),
  percent_es_co: (rate: number, decimals: number) => percentEsCo(rate, decimals),
  amount_field_text: (typed: string) => amountFieldText(typed),
  has_decimal_part: (typed: string) => hasDecimalPart(typed),
} as const;
export type FormatHelper = keyof typeof formatHelpers;

export interface FormatCase {
  helper: FormatHelper;
  args: readonly unknown[];
  expected: unknown;
}

export const formatCases: readonly FormatCase[] = [
  { helper: "format_integer", args: [1500000], expected: "1.500.000" },
  { helper: "format_integer", args: [1234], expected: "1.234" },
  { helper: "format_integer", args: [1234.5], expected: "1.235" },
  { helper: "format_integer", args: [-2500], expected: "-2.500" },
  { helper: "format_integer", args: [-2.5], expected: "-3" },
  { helper: "format_integer", args: [-0.4], expected: "0" },
  { helper: "format_integer", args: [0], expected: "0" },
  { helper: "format_integer", args: [999], expected: "999" },
  { helper: "format_integer", args: ["1.500"], expected: "2" },
  { helper: "format_integer", args: ["abc"], expected: "" },
  { helper: "format_integer", args: [""], expected: "" },
  { helper: "format_integer", args: [null], expected: "" },
  { helper: "format_integer", args: [12345678901234567890], expected: "12.345.678.901.234.567.168" },
  { helper: "read_number", args: ["1.500.000,50"], expected: 1500000.5 },
  { helper: "read_number", args: ["2,5"], expected: 2.5 },
  { helper: "read_number", args: ["1.5"], expected: 15 },
  { helper: "read_number", args: ["-1.000"], expected: -1000 },
  { helper: "read_number", args: [" 7 "], expected: 7 },
  { helper: "read_number", args: ["1,2,3"], expected: null },
  { helper: "read_number", args: ["   "], expected: null },
  { helper: "days_between", args: ["2026-03-07", "2026-03-09"], expected: 2 },
  { helper: "days_between", args: ["2026-03-28", "2026-03-30"], expected: 2 },
  { helper: "days_between", args: ["2026-10-24", "2026-10-26"], expected: 2 },
  { helper: "days_between", args: ["2026-11-01", "2026-10-25"], expected: -7 },
  { helper: "excel_serial_date", args: ["1970-01-01"], expected: 25569 },
  { helper: "excel_serial_date", args: ["2026-01-01"], expected: 46023 },
  { helper: "excel_serial_date", args: ["2026-02-30"], expected: 46083 },
  { helper: "today_local_at", args: [2026, 1, 1, 23, 30], expected: "2026-01-01" },
  { helper: "today_local_at", args: [2026, 12, 31, 0, 5], expected: "2026-12-31" },
  { helper: "agenda_state", args: [{ status: "pending", localDate: "2026-05-10" }, "2026-05-10"], expected: "pronto" },
  { helper: "agenda_state", args: [{ status: "pending", localDate: "2026-05-18" }, "2026-05-10"], expected: "pendiente" },
  { helper: "pesos", args: [936497.4], expected: "$ 936.497" },
  { helper: "pesos", args: [1234.5], expected: "$ 1.235" },
  { helper: "pesos", args: [0], expected: "$ 0" },
  { helper: "decimal_es_co", args: [1234.5, 2], expected: "1.234,5" },
  { helper: "decimal_es_co", args: [19.09, 4], expected: "19,09" },
  { helper: "decimal_es_co", args: [-0.00001, 2], expected: "0" },
  { helper: "decimal_es_co", args: [1e6, 0], expected: "1.000.000" },
  { helper: "percent_es_co", args: [0.025, 2], expected: "2,5 %" },
  { helper: "percent_es_co", args: [0.11, 2], expected: "11 %" },
  { helper: "percent_es_co", args: [0.07, 2], expected: "7 %" },
  { helper: "percent_es_co", args: [0.125, 2], expected: "12,5 %" },
  { helper: "percent_es_co", args: [0, 2], expected: "0 %" },
  { helper: "percent_es_co", args: [0.0184292, 4], expected: "1,8429 %" },
  { helper: "percent_es_co", args: [0.28, 4], expected: "28 %" },
  { helper: "amount_field_text", args: ["1500000"], expected: "1.500.000" },
  { helper: "amount_field_text", args: ["0012"], expected: "12" },
  { helper: "amount_field_text", args: ["000"], expected: "0" },
  { helper: "amount_field_text", args: ["1.500.000,75"], expected: "150.000.075" },
  { helper: "amount_field_text", args: ["abc"], expected: "" },
  { helper: "has_decimal_part", args: ["1.500.000,75"], expected: true },
  { helper: "has_decimal_part", args: ["1500000.5"], expected: true },
  { helper: "has_decimal_part", args: ["1500000,00"], expected: true },
  { helper: "has_decimal_part", args: ["1.5000"], expected: true },
  { helper: "has_decimal_part", args: ["12."], expected: true },
  { helper: "has_decimal_part", args: ["1.500.000"], expected: false },
  { helper: "has_decimal_part", args: ["1500000"], expected: false },
  { helper: "has_decimal_part", args: ["1.500"], expected: false },
  { helper: "has_decimal_part", args: [""], expected: false },
];

export function runFormatCase(c: FormatCase): unknown {
  const fn = formatHelpers[c.helper] as (...args: readonly unknown[]) => unknown;
  return fn(...c.args);
}
