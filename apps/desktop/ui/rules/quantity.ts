// A quantity typed into a tool, kept exact: its digits as an integer and the count
// of those that are decimals. A double would hold 999999999999999999 as 10^18 and
// turn its product with a UVT into a double's digits; this keeps every digit typed.

import { floorDivBig } from "./money";

export interface Quantity {
  /** The quantity is units ÷ 10^scale. */
  units: bigint;
  scale: number;
  /** In plain decimal form with a point: "15", "1.5", "-3", "0.0000001". */
  text: string;
}

/**
 * A typed quantity: "." groups thousands, the first "," is the decimal point, and
 * anything but digits, ".", "," and "-" is left out; null when there is no digit,
 * nothing is left, the rest is no number or its number is not finite.
 */
export function readQuantity(typed: string): Quantity | null {
  if (!/\d/.test(typed)) return null;
  const kept = typed.replace(/[^\d.,-]/g, "").replace(/\./g, "").replace(",", ".");
  const m = /^(-?)(\d*)(?:\.(\d*))?$/.exec(kept);
  if (m === null || kept === "" || !Number.isFinite(Number(kept))) return null;
  const whole = m[2].replace(/^0+(?=\d)/, "") || "0";
  const decimals = (m[3] ?? "").replace(/0+$/, "");
  const negative = m[1] === "-" && /[1-9]/.test(whole + decimals);
  const sign = negative ? "-" : "";
  return {
    units: BigInt(sign + whole + decimals),
    scale: decimals.length,
    text: sign + whole + (decimals === "" ? "" : "." + decimals),
  };
}

/** The nearest integer to q × factor ÷ divisor, halves toward positive infinity; divisor above 0. */
export function roundedRatio(q: Quantity, factor: bigint, divisor: bigint): bigint {
  const d = divisor * 10n ** BigInt(q.scale);
  return floorDivBig(2n * q.units * factor + d, 2n * d);
}
