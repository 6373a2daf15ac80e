// Amounts as the rule texts print them: pesos in the es-CO form, "." between thousands
// and "," before centavos. Grouped by hand: locale data differs between engines on
// four-digit numbers, and the texts of a result must not.

import type { Money } from "./money";

/** Digits with "." between thousands: "2500" is "2.500". */
export function groupThousands(digits: string): string {
  return digits.replace(/\B(?=(\d{3})+(?!\d))/g, ".");
}

// Decimal numbers written with a point, read from text. Hexadecimal, "Infinity" and
// the like are numbers to Number() but not here. The two readers differ only on the
// exponent, which some fields take ("1e1" is 10) and others refuse.
const DECIMAL_WITH_EXPONENT = /^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$/;
const PLAIN_DECIMAL = /^[+-]?(\d+(\.\d*)?|\.\d+)$/;

function finiteIf(pattern: RegExp, text: string): number | null {
  const t = text.trim();
  if (!pattern.test(t)) return null;
  const n = Number(t);
  return Number.isFinite(n) ? n : null;
}

/** A decimal number with a point and an optional exponent: " 12.5 " is 12.5, "1e1" is 10. */
export function decimalNumber(text: string): number | null {
  return finiteIf(DECIMAL_WITH_EXPONENT, text);
}

/** A decimal number with a point and no exponent: "12.5" is 12.5, "1e1" is no number. */
export function plainDecimal(text: string): number | null {
  return finiteIf(PLAIN_DECIMAL, text);
}

/**
 * Whole units in the es-CO form: halves away from zero, "." between thousands,
 * never "-0": 2500 is "2.500". A number written with a point is read as one;
 * anything else is the empty text.
 */
export function formatInteger(value: unknown): string {
  let n: number | null;
  if (typeof value === "number") n = Number.isFinite(value) ? value : null;
  else if (typeof value === "string") n = decimalNumber(value);
  else n = null;
  if (n === null) return "";
  const whole = Math.round(Math.abs(n));
  if (whole === 0) return "0";
  return (n < 0 ? "-" : "") + groupThousands(BigInt(whole).toString());
}

/** Pesos of an amount in the es-CO form; centavos are shown only when there are any. */
export function formatMoneyEsCo(money: Money): string {
  const magnitude = BigInt(Math.abs(money.minor));
  const pesos = groupThousands((magnitude / 100n).toString());
  const centavos = magnitude % 100n;
  const sign = money.minor < 0 ? "-" : "";
  return sign + pesos + (centavos === 0n ? "" : "," + centavos.toString().padStart(2, "0"));
}

/** A number in the es-CO form with at most `decimals` decimals, trailing zeros dropped: 19.09 is "19,09", 1234.5 is "1.234,5". */
export function decimalEsCo(value: number, decimals: number): string {
  if (!Number.isFinite(value)) return "";
  const fixed = Math.abs(value).toFixed(decimals);
  const [whole, fraction = ""] = fixed.split(".");
  const trimmed = fraction.replace(/0+$/, "");
  const body = groupThousands(whole) + (trimmed === "" ? "" : "," + trimmed);
  return (value < 0 && /[1-9]/.test(body) ? "-" : "") + body;
}

/** A rate (a fraction) as a percentage with at most `decimals` decimals: 0.025 is "2,5 %" and 0.07 "7 %" with 2; 0.0184292 is "1,8429 %" with 4. */
export function percentEsCo(rate: number, decimals: number): string {
  return decimalEsCo(rate * 100, decimals) + " %";
}
