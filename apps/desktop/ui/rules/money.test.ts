import { describe, expect, it } from "vitest";
import {
  addMoney,
  compareMoney,
  divideRounded,
  divideRoundedBig,
  moneyFromMinor,
  moneyFromPesos,
  moneyToPesos,
  multiplyByRate,
  multiplyByRateFraction,
  nearestWholePeso,
  ratePercent,
  roundToInteger,
  roundToPesos,
  scaleRate,
  toSafeNumber,
  type Money,
  type RoundingMode,
} from "./money";

const cop = (minor: number): Money => moneyFromMinor(minor);

describe("divideRounded", () => {
  it.each<[number, number, RoundingMode, number]>([
    [-250, 100, "half_up", -3],
    [-250, 100, "down", -2],
    [-250, 100, "up", -3],
    [-250, 100, "half_even", -2],
    [350, 100, "half_even", 4],
    [250, 100, "half_even", 2],
    [251, 100, "half_even", 3],
    [249, 100, "half_up", 2],
    [250, 100, "half_up", 3],
    [201, 100, "up", 3],
    [200, 100, "up", 2],
    [299, 100, "down", 2],
    [250, -100, "half_up", -3],
    [-250, -100, "half_up", 3],
    [-249, 100, "half_up", -2],
    [0, 7, "up", 0],
  ])("%d / %d %s is %d", (dividend, divisor, mode, expected) => {
    expect(divideRounded(dividend, divisor, mode)).toBe(expected);
  });

  it("rounds half up by default and refuses a zero divisor", () => {
    expect(divideRounded(150, 100)).toBe(2);
    expect(() => divideRounded(1, 0)).toThrow(new RangeError("División por cero al redondear un importe."));
    expect(() => divideRoundedBig(1n, 0n)).toThrow("División por cero al redondear un importe.");
  });

  it("works beyond 2^53 on arbitrary-precision integers", () => {
    expect(divideRoundedBig(10n ** 30n + 5n, 10n, "half_even")).toBe(10n ** 29n);
    expect(divideRoundedBig(10n ** 30n + 15n, 10n, "half_even")).toBe(10n ** 29n + 2n);
  });
});

describe("scaleRate", () => {
  it.each<[number, number]>([
    [0.025, 2_500_000],
    [0.07, 7_000_000],
    [0.05 * 3, 15_000_000],
    [0.1 + 0.2, 30_000_000],
    [1, 100_000_000],
    [0.0035, 350_000],
    [0.2766, 27_660_000],
    [-0.05 * 3, -15_000_000],
    [1e-9, 0],
    [0, 0],
  ])("%d scales to %d", (rate, scaled) => {
    expect(scaleRate(rate)).toBe(scaled);
  });

  it("judges the 8th decimal on the exact value of the double", () => {
    // 2.5e-8 is stored just below the half (2.4999...e-8) and 3.5e-8 just above it; a
    // rounding on the printed decimal text would send both up.
    expect(scaleRate(0.000000025)).toBe(2);
    expect(scaleRate(0.000000035)).toBe(4);
    expect(scaleRate(-0.000000035)).toBe(-4);
    expect(scaleRate(0.123456775)).toBe(12_345_678);
  });

  it("refuses rates that are not finite or too large", () => {
    expect(() => scaleRate(Number.NaN)).toThrow(new RangeError("Tarifa no finita: NaN"));
    expect(() => scaleRate(Infinity)).toThrow("Tarifa no finita: Infinity");
    expect(() => scaleRate(1e10)).toThrow("Importe fuera del rango representable con exactitud: 1000000000000000000");
  });
});

describe("ratePercent", () => {
  it.each<[number, number]>([
    [0.07, 7], // 0.07 * 100 is 7.000000000000001
    [0.05 * 3, 15],
    [0.125, 12.5],
    [0.0035, 0.35],
    [0.011, 1.1],
    [1, 100],
    [0, 0],
  ])("%d is %d per cent", (rate, percent) => expect(ratePercent(rate)).toBe(percent));
});

describe("multiplyByRate", () => {
  it.each<[number, number, RoundingMode, number]>([
    [1_000_100, 0.025, "half_up", 25_003],
    [1_000_100, 0.025, "half_even", 25_002],
    [1_000_100, 0.025, "down", 25_002],
    [1_000_100, 0.025, "up", 25_003],
    [-1_000_100, 0.025, "half_up", -25_003],
    [1_000_000, 0.05 * 3, "half_up", 150_000],
    [1_000_000_000, 0.07, "half_up", 70_000_000],
    [1_000_000_000, 0.1 + 0.2, "half_up", 300_000_000],
    [990, 0.05, "half_up", 50],
  ])("%d × %d (%s) is %d", (minor, rate, mode, expected) => {
    expect(multiplyByRate(cop(minor), rate, mode).minor).toBe(expected);
  });

  it("rounds a withholding twice: to the centavo, then to whole pesos", () => {
    const centavos = multiplyByRate(cop(1_000_100), 0.025);
    expect(roundToPesos(centavos) * 100).toBe(25_000);
    const halfCentavo = multiplyByRate(cop(990), 0.05); // 49.5 centavos
    expect(halfCentavo.minor).toBe(50);
    expect(roundToPesos(halfCentavo)).toBe(1);
    expect(divideRounded(49, 100)).toBe(0); // 0.495 pesos rounded once would be nothing
  });

  it("multiplies exactly where a double product would be wrong", () => {
    const big = cop(9_007_199_254_740_991);
    expect(multiplyByRate(big, 0.5).minor).toBe(4_503_599_627_370_496);
    expect(multiplyByRate(big, 1).minor).toBe(9_007_199_254_740_991);
  });

  it("fails when the product leaves the safe range", () => {
    expect(() => multiplyByRate(cop(9_007_199_254_740_991), 2)).toThrow(
      new RangeError("Multiplicación por tarifa: el resultado 18014398509481982 excede el entero seguro."),
    );
  });
});

describe("multiplyByRateFraction", () => {
  it("rounds the whole product once", () => {
    // 1e9 × 0.2766 × 30 / 365 = 22,734,246.575...
    expect(multiplyByRateFraction(cop(1_000_000_000), 0.2766, 30, 365).minor).toBe(22_734_247);
    expect(multiplyByRateFraction(cop(1_000_000_000), 0.2766, 1, 365).minor).toBe(757_808);
    // Two roundings (the daily interest first, then times 3) would give 3 × 1 = 3.
    expect(multiplyByRateFraction(cop(1_000), 0.5, 3, 365).minor).toBe(4);
    expect(multiplyByRateFraction(cop(73_000), 0.1, 1, 366, "half_even").minor).toBe(20);
  });

  it("fails on a zero day count of the year and on a product out of range", () => {
    expect(() => multiplyByRateFraction(cop(100), 0.1, 1, 0)).toThrow("División por cero al redondear un importe.");
    expect(() => multiplyByRateFraction(cop(9_007_199_254_740_991), 1, 3, 1)).toThrow(
      "Cálculo de intereses: el resultado 27021597764222973 excede el entero seguro.",
    );
    expect(() => multiplyByRateFraction(cop(100), 0.1, 1.5, 365)).toThrow(RangeError);
  });
});

describe("money values", () => {
  it.each<[number, number]>([
    [0.125, 13],
    [-0.125, -12],
    [1.005, 100],
    [1500, 150_000],
    [-0.001, 0],
  ])("moneyFromPesos(%d) is %d centavos", (pesos, minor) => {
    expect(moneyFromPesos(pesos)).toEqual({ minor, currency: "COP" });
  });

  it("never holds a negative zero", () => {
    expect(Object.is(moneyFromPesos(-0.001).minor, 0)).toBe(true);
    expect(Object.is(moneyFromMinor(-0).minor, 0)).toBe(true);
  });

  it("refuses amounts it cannot hold exactly", () => {
    expect(() => moneyFromPesos(Number.NaN)).toThrow(new RangeError("Importe no finito: NaN"));
    expect(() => moneyFromPesos(-Infinity)).toThrow("Importe no finito: -Infinity");
    expect(() => moneyFromMinor(1.5)).toThrow("Importe fuera del rango representable con exactitud: 1.5");
    expect(() => moneyFromPesos(1e20)).toThrow("Importe fuera del rango representable con exactitud: 1e+22");
    expect(() => addMoney(cop(9_007_199_254_740_991), cop(1))).toThrow(
      "Importe fuera del rango representable con exactitud: 9007199254740992",
    );
    expect(addMoney(cop(9_007_199_254_740_990), cop(1)).minor).toBe(9_007_199_254_740_991);
  });

  it("compares by centavos only and converts back to pesos", () => {
    const other = { minor: 5, currency: "USD" } as unknown as Money;
    expect(compareMoney(cop(5), other)).toBe(0);
    expect(compareMoney(cop(4), cop(5))).toBe(-1);
    expect(compareMoney(cop(6), cop(5))).toBe(1);
    expect(moneyToPesos(cop(12_345))).toBe(123.45);
    expect(roundToPesos(cop(-250))).toBe(-3);
    expect(roundToPesos(cop(-250), "half_even")).toBe(-2);
  });

  it.each<[number, number]>([
    [250, 3], [249, 2], [-250, -2], [-251, -3], [-50, 0], [0, 0],
    [9_007_199_254_740_991, 90_071_992_547_410], [-9_007_199_254_740_991, -90_071_992_547_410],
  ])("takes %i centavos to the nearest whole peso, %i, halves toward positive infinity", (minor, pesos) => {
    expect(nearestWholePeso(minor)).toBe(pesos);
  });

  it("rounds to an integer with halves toward positive infinity", () => {
    expect(roundToInteger(2.5)).toBe(3);
    expect(roundToInteger(-2.5)).toBe(-2);
    expect(Object.is(roundToInteger(-0.4), 0)).toBe(true);
  });

  it("toSafeNumber keeps safe values and names the context otherwise", () => {
    expect(toSafeNumber(-9_007_199_254_740_991n, "x")).toBe(-9_007_199_254_740_991);
    expect(() => toSafeNumber(-9_007_199_254_740_992n, "Ctx")).toThrow(
      "Ctx: el resultado -9007199254740992 excede el entero seguro.",
    );
  });
});
