// How the tool screens read what is typed and show what they compute: the amount
// field keeps only digits, the rate field takes a decimal comma, the months field
// only digits; pesos, percentages and plain numbers are shown in the es-CO form.

import { formatInteger } from "../../base/format";

/** The digits of a typed amount, shown with "." between thousands; empty without digits. */
export function amountFieldText(typed: string): string {
  const digits = typed.replace(/\D/g, "");
  return digits === "" ? "" : digits.replace(/\B(?=(\d{3})+(?!\d))/g, ".");
}

/** The value of an amount field: the number its digits form, 0 when it has none. */
export function amountFieldValue(text: string): number {
  const digits = text.replace(/\D/g, "");
  return digits === "" ? 0 : Number(digits);
}

export function monthsFieldText(typed: string): string {
  return typed.replace(/\D/g, "");
}

export function monthsFieldValue(text: string): number {
  return text === "" ? 0 : Number(text);
}

const PLAIN_DECIMAL = /^[+-]?(\d+(\.\d*)?|\.\d+)$/;

/** A typed percentage with a decimal comma or point; empty reads as 0, anything else not a number as null. */
export function readRate(text: string): number | null {
  const t = text.replace(",", ".").trim();
  if (t === "") return 0;
  if (!PLAIN_DECIMAL.test(t)) return null;
  const n = Number(t);
  return Number.isFinite(n) ? n : null;
}

/** "$ 936.497": whole pesos, halves away from zero. */
export function pesos(value: number): string {
  return "$ " + formatInteger(value);
}

/** A number in the es-CO form with at most `decimals` decimals: 19.09 is "19,09", 1234.5 is "1.234,5". */
export function decimalEsCo(value: number, decimals: number): string {
  if (!Number.isFinite(value)) return "";
  const fixed = Math.abs(value).toFixed(decimals);
  const [whole, fraction = ""] = fixed.split(".");
  const trimmed = fraction.replace(/0+$/, "");
  const body = whole.replace(/\B(?=(\d{3})+(?!\d))/g, ".") + (trimmed === "" ? "" : "," + trimmed);
  return (value < 0 && /[1-9]/.test(body) ? "-" : "") + body;
}

/** A rate as a percentage: 0.0184292 is "1,8429 %". */
export function percent(rate: number): string {
  return decimalEsCo(rate * 100, 4) + " %";
}
