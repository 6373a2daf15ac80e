// Money is an exact integer number of centavos; a rate is a decimal fraction held as a
// double. Every product of an amount and a rate goes through one exact integer step, so
// that the result never depends on floating-point noise. Misuse (a value outside the
// exact range, a zero divisor) raises a RangeError with a fixed Spanish text: the rule
// engines let it through to the screen.

export type Currency = "COP";

export interface Money {
  readonly minor: number;
  readonly currency: Currency;
}

export type RoundingMode = "half_up" | "down" | "up" | "half_even";

export const CENTAVOS_PER_PESO = 100;
export const RATE_SCALE = 100_000_000;

/**
 * A rate as a percentage for its texts, the float noise of the product rounded off at
 * the eighth decimal: 0.07 × 100 is 7.000000000000001, and this gives the whole 7.
 */
export function ratePercent(rate: number): number {
  return Math.round(rate * 100 * RATE_SCALE) / RATE_SCALE;
}

const RATE_SCALE_BIG = BigInt(RATE_SCALE);
const MAX_SAFE_BIG = BigInt(Number.MAX_SAFE_INTEGER);

export const ZERO_COP: Money = Object.freeze({ minor: 0, currency: "COP" });

export function assertSafeAmount(value: number): void {
  if (!Number.isSafeInteger(value)) {
    throw new RangeError("Importe fuera del rango representable con exactitud: " + String(value));
  }
}

export function moneyFromMinor(minor: number): Money {
  assertSafeAmount(minor);
  // -0 would otherwise survive into comparisons and tests as a distinct value.
  return { minor: minor + 0, currency: "COP" };
}

// The product pesos × 100 is formed as a double first, so 1.005 pesos is 100 centavos.
export function moneyFromPesos(pesos: number): Money {
  if (!Number.isFinite(pesos)) throw new RangeError("Importe no finito: " + String(pesos));
  return moneyFromMinor(roundToInteger(pesos * CENTAVOS_PER_PESO));
}

export function moneyToPesos(money: Money): number {
  return money.minor / CENTAVOS_PER_PESO;
}

export function roundToPesos(money: Money, mode: RoundingMode = "half_up"): number {
  return divideRounded(money.minor, CENTAVOS_PER_PESO, mode);
}

/** Centavos to the nearest whole peso, halves toward positive infinity: 250 is 3, -250 is -2. */
export function nearestWholePeso(minor: number): number {
  // floor((minor + 50) / 100), exact in big integers for every safe amount.
  return Number(floorDivBig(BigInt(minor) + 50n, 100n));
}

/** The floor of a ÷ b for a positive b (BigInt division truncates toward zero). */
export function floorDivBig(a: bigint, b: bigint): bigint {
  const q = a / b;
  return a % b !== 0n && a < 0n ? q - 1n : q;
}

export function addMoney(a: Money, b: Money): Money {
  return moneyFromMinor(a.minor + b.minor);
}

// Currency is not compared: every Money of the page is "COP".
export function compareMoney(a: Money, b: Money): -1 | 0 | 1 {
  return a.minor < b.minor ? -1 : a.minor > b.minor ? 1 : 0;
}

// Nearest integer, halves toward positive infinity.
export function roundToInteger(value: number): number {
  return Math.round(value) + 0;
}

export function divideRounded(dividend: number, divisor: number, mode: RoundingMode = "half_up"): number {
  assertSafeAmount(dividend);
  assertSafeAmount(divisor);
  return Number(divideRoundedBig(BigInt(dividend), BigInt(divisor), mode));
}

// All modes work on magnitudes and put the sign back afterwards, so they are symmetric
// around zero: -2.5 rounds half up to -3, as 2.5 rounds to 3.
export function divideRoundedBig(dividend: bigint, divisor: bigint, mode: RoundingMode = "half_up"): bigint {
  if (divisor === 0n) throw new RangeError("División por cero al redondear un importe.");
  const negative = (dividend < 0n) !== (divisor < 0n);
  const u = dividend < 0n ? -dividend : dividend;
  const d = divisor < 0n ? -divisor : divisor;
  const q = u / d;
  const r = u - q * d;
  let rounded = q;
  switch (mode) {
    case "half_up":
      if (2n * r >= d) rounded = q + 1n;
      break;
    case "down":
      break;
    case "up":
      if (r > 0n) rounded = q + 1n;
      break;
    case "half_even":
      if (2n * r > d || (2n * r === d && q % 2n === 1n)) rounded = q + 1n;
      break;
  }
  return negative ? -rounded : rounded;
}

export function toSafeNumber(value: bigint, context: string): number {
  if (value > MAX_SAFE_BIG || value < -MAX_SAFE_BIG) {
    throw new RangeError(context + ": el resultado " + value.toString() + " excede el entero seguro.");
  }
  return Number(value);
}

// The exact value of a finite double as numerator / 2^shift. A double such as 0.07 is
// really 0.0700000000000000066613...; rounding has to be judged on that value, not on
// the decimal text that prints for it.
function exactDouble(value: number): { numerator: bigint; shift: bigint } {
  const view = new DataView(new ArrayBuffer(8));
  view.setFloat64(0, value);
  const bits = view.getBigUint64(0);
  const negative = bits >> 63n === 1n;
  const exponentBits = (bits >> 52n) & 0x7ffn;
  const fraction = bits & 0xfffffffffffffn;
  let mantissa: bigint;
  let exponent: bigint;
  if (exponentBits === 0n) {
    mantissa = fraction;
    exponent = -1074n;
  } else {
    mantissa = fraction | (1n << 52n);
    exponent = exponentBits - 1075n;
  }
  if (exponent >= 0n) {
    const numerator = mantissa << exponent;
    return { numerator: negative ? -numerator : numerator, shift: 0n };
  }
  return { numerator: negative ? -mantissa : mantissa, shift: -exponent };
}

// The rate rounded to 8 decimals and scaled by 10^8 to an integer; an exact tie goes
// away from zero. 0.05 × 3 (0.15000000000000002) becomes exactly 15,000,000.
export function scaleRate(rate: number): number {
  if (!Number.isFinite(rate)) throw new RangeError("Tarifa no finita: " + String(rate));
  const { numerator, shift } = exactDouble(rate);
  const scaled = divideRoundedBig(numerator * RATE_SCALE_BIG, 1n << shift, "half_up");
  // Any integer beyond 2^53 - 1 converts to a double that is no longer a safe integer,
  // so the check on the double is the check on the exact value.
  const asNumber = Number(scaled) + 0;
  assertSafeAmount(asNumber);
  return asNumber;
}

export function multiplyByRate(amount: Money, rate: number, mode: RoundingMode = "half_up"): Money {
  const s = BigInt(scaleRate(rate));
  const q = divideRoundedBig(BigInt(amount.minor) * s, RATE_SCALE_BIG, mode);
  return moneyFromMinor(toSafeNumber(q, "Multiplicación por tarifa"));
}

// amount × rate × n ÷ d with a single rounding of the whole product (interest by days).
export function multiplyByRateFraction(
  amount: Money,
  rate: number,
  n: number,
  d: number,
  mode: RoundingMode = "half_up",
): Money {
  const s = BigInt(scaleRate(rate));
  assertSafeAmount(n);
  assertSafeAmount(d);
  const q = divideRoundedBig(BigInt(amount.minor) * s * BigInt(n), RATE_SCALE_BIG * BigInt(d), mode);
  return moneyFromMinor(toSafeNumber(q, "Cálculo de intereses"));
}
