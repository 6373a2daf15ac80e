// Cases of the formatting helpers whose results could differ between engines
// (number text, local dates, day counts). The unit tests run them in Node; the
// window test runs the same table inside the real web view.
import { decimalEsCo, formatInteger, percentEsCo } from "../rules";
import { amountFieldText, dayDifference, hasDecimalPart, excelSerialDate, pesos, readNumber, todayLocal } from "./format";
import { agendaState } from "./labels";

export const formatHelpers = {
  formatInteger: (v: unknown) => formatInteger(v),
  readNumber: (v: unknown) => readNumber(v),
  dayDifference: (a: string, b: string) => dayDifference(a, b),
  excelSerialDate: (t: string) => excelSerialDate(t),
  // Given a local wall-clock instant: year, month (from 1), day, hour, minute.
  todayLocal: (y: number, mo: number, d: number, h: number, mi: number) => todayLocal(new Date(y, mo - 1, d, h, mi)),
  agendaState: (item: unknown, today: string) => agendaState(item, today),
  pesos: (v: number) => pesos(v),
  decimalEsCo: (v: number, decimals: number) => decimalEsCo(v, decimals),
  percentEsCo: (rate: number, decimals: number) => percentEsCo(rate, decimals),
  amountFieldText: (typed: string) => amountFieldText(typed),
  hasDecimalPart: (typed: string) => hasDecimalPart(typed),
} as const;
export type FormatHelper = keyof typeof formatHelpers;

export interface FormatCase {
  helper: FormatHelper;
  args: readonly unknown[];
  expected: unknown;
}

export const formatCases: readonly FormatCase[] = [
  { helper: "formatInteger", args: [1500000], expected: "1.500.000" },
  { helper: "formatInteger", args: [1234], expected: "1.234" },
  { helper: "formatInteger", args: [1234.5], expected: "1.235" },
  { helper: "formatInteger", args: [-2500], expected: "-2.500" },
  { helper: "formatInteger", args: [-2.5], expected: "-3" },
  { helper: "formatInteger", args: [-0.4], expected: "0" },
  { helper: "formatInteger", args: [0], expected: "0" },
  { helper: "formatInteger", args: [999], expected: "999" },
  { helper: "formatInteger", args: ["1.500"], expected: "2" },
  { helper: "formatInteger", args: ["abc"], expected: "" },
  { helper: "formatInteger", args: [""], expected: "" },
  { helper: "formatInteger", args: [null], expected: "" },
  { helper: "formatInteger", args: [12345678901234567890], expected: "12.345.678.901.234.567.168" },
  { helper: "readNumber", args: ["1.500.000,50"], expected: 1500000.5 },
  { helper: "readNumber", args: ["2,5"], expected: 2.5 },
  { helper: "readNumber", args: ["1.5"], expected: 15 },
  { helper: "readNumber", args: ["-1.000"], expected: -1000 },
  { helper: "readNumber", args: [" 7 "], expected: 7 },
  { helper: "readNumber", args: ["1,2,3"], expected: null },
  { helper: "readNumber", args: ["   "], expected: null },
  { helper: "dayDifference", args: ["2026-03-07", "2026-03-09"], expected: 2 },
  { helper: "dayDifference", args: ["2026-03-28", "2026-03-30"], expected: 2 },
  { helper: "dayDifference", args: ["2026-10-24", "2026-10-26"], expected: 2 },
  { helper: "dayDifference", args: ["2026-11-01", "2026-10-25"], expected: -7 },
  { helper: "excelSerialDate", args: ["1970-01-01"], expected: 25569 },
  { helper: "excelSerialDate", args: ["2026-01-01"], expected: 46023 },
  { helper: "excelSerialDate", args: ["2026-02-30"], expected: 46083 },
  { helper: "todayLocal", args: [2026, 1, 1, 23, 30], expected: "2026-01-01" },
  { helper: "todayLocal", args: [2026, 12, 31, 0, 5], expected: "2026-12-31" },
  { helper: "agendaState", args: [{ status: "pending", localDate: "2026-05-10" }, "2026-05-10"], expected: "pronto" },
  { helper: "agendaState", args: [{ status: "pending", localDate: "2026-05-18" }, "2026-05-10"], expected: "pendiente" },
  { helper: "pesos", args: [936497.4], expected: "$ 936.497" },
  { helper: "pesos", args: [1234.5], expected: "$ 1.235" },
  { helper: "pesos", args: [0], expected: "$ 0" },
  { helper: "decimalEsCo", args: [1234.5, 2], expected: "1.234,5" },
  { helper: "decimalEsCo", args: [19.09, 4], expected: "19,09" },
  { helper: "decimalEsCo", args: [-0.00001, 2], expected: "0" },
  { helper: "decimalEsCo", args: [1e6, 0], expected: "1.000.000" },
  { helper: "percentEsCo", args: [0.025, 2], expected: "2,5 %" },
  { helper: "percentEsCo", args: [0.11, 2], expected: "11 %" },
  { helper: "percentEsCo", args: [0.07, 2], expected: "7 %" },
  { helper: "percentEsCo", args: [0.125, 2], expected: "12,5 %" },
  { helper: "percentEsCo", args: [0, 2], expected: "0 %" },
  { helper: "percentEsCo", args: [0.0184292, 4], expected: "1,8429 %" },
  { helper: "percentEsCo", args: [0.28, 4], expected: "28 %" },
  { helper: "amountFieldText", args: ["1500000"], expected: "1.500.000" },
  { helper: "amountFieldText", args: ["0012"], expected: "12" },
  { helper: "amountFieldText", args: ["000"], expected: "0" },
  { helper: "amountFieldText", args: ["1.500.000,75"], expected: "150.000.075" },
  { helper: "amountFieldText", args: ["abc"], expected: "" },
  { helper: "hasDecimalPart", args: ["1.500.000,75"], expected: true },
  { helper: "hasDecimalPart", args: ["1500000.5"], expected: true },
  { helper: "hasDecimalPart", args: ["1500000,00"], expected: true },
  { helper: "hasDecimalPart", args: ["1.5000"], expected: true },
  { helper: "hasDecimalPart", args: ["12."], expected: true },
  { helper: "hasDecimalPart", args: ["1.500,"], expected: true },
  { helper: "hasDecimalPart", args: ["1,500,000.50"], expected: true },
  { helper: "hasDecimalPart", args: ["1,5"], expected: true },
  { helper: "hasDecimalPart", args: ["1,5000"], expected: true },
  { helper: "hasDecimalPart", args: ["1,500,000"], expected: false },
  { helper: "hasDecimalPart", args: ["1,500"], expected: false },
  { helper: "hasDecimalPart", args: ["$ 1,500,000"], expected: false },
  { helper: "hasDecimalPart", args: ["1.500.000"], expected: false },
  { helper: "hasDecimalPart", args: ["1500000"], expected: false },
  { helper: "hasDecimalPart", args: ["1.500"], expected: false },
  { helper: "hasDecimalPart", args: [""], expected: false },
];

export function runFormatCase(c: FormatCase): unknown {
  const fn = formatHelpers[c.helper] as (...args: readonly unknown[]) => unknown;
  return fn(...c.args);
}
