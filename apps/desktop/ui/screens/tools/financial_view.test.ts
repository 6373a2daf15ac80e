import { describe, expect, it } from "vitest";
import {
  calculateLoan, rowsExplanation, amortizationRows, readLoan, savingsResult, loanResult,
  ratesResult, type SavingsFields, type LoanFields,
} from "./financial_view";
import { isTooLarge, TOO_LARGE, TOO_LARGE_RATE, type TooLarge } from "./too_large";

// The result shown, failing the test when there is none or its figures are too large.
function shown<T extends object>(r: T | TooLarge | null): T {
  if (r === null || isTooLarge(r)) throw new Error("sin resultado: " + JSON.stringify(r));
  return r;
}

function loan(c: LoanFields) {
  const d = readLoan(c);
  if (!d) return null;
  const l = calculateLoan(d);
  return { r: shown(loanResult(c, d.i, l)), tabla: amortizationRows(l) };
}

const base: LoanFields = { monto: "10.000.000", tipoTasa: "EA", tasa: "24,5", meses: "12" };

describe("loan", () => {
  it("gives the instalment, totals and first row of the worked example", () => {
    const out = loan(base)!;
    expect(out.r.cifra).toBe("$ 936.497");
    expect(out.r.filas.map((f) => f.valor)).toEqual(["1,8429 %", "$ 11.237.960", "$ 1.237.960"]);
    expect(rowsExplanation(out.r.filas))
      .toBe("Tasa efectiva mensual: 1,8429 % · Total a pagar: $ 11.237.960 · Total de intereses: $ 1.237.960");
    expect(out.tabla[0]).toEqual(["1", "$ 184.291", "$ 752.206", "$ 9.247.794"]);
    expect(out.tabla).toHaveLength(12);
    expect(out.tabla[11][3]).toBe("$ 0");
    expect(out.r.inputs).toEqual({ monto: "10.000.000", tasa: "24,5", tipoTasa: "EA", meses: "12" });
    expect(out.r.kind).toBe("prestamo");
  });

  it("at rate 0 pays the principal in equal parts with no interest", () => {
    const out = loan({ ...base, tasa: "0" })!;
    expect(out.r.monto).toBeCloseTo(10_000_000 / 12, 6);
    expect(out.tabla.every((row) => row[1] === "$ 0")).toBe(true);
    expect(out.tabla[11][3]).toBe("$ 0");
  });

  it.each([
    ["600 months", { meses: "600" }, true],
    ["601 months", { meses: "601" }, false],
    ["0 months", { meses: "0" }, false],
    ["an empty rate", { tasa: "" }, false],
    ["an unreadable rate", { tasa: "abc" }, false],
    ["a negative rate", { tasa: "-1" }, false],
    ["no amount", { monto: "" }, false],
    ["a zero amount", { monto: "0" }, false],
    ["centavos in the amount", { monto: "10.000.000,50" }, false],
    ["an EA rate below -100 %", { tasa: "-150" }, false],
  ])("with %s shows a result: %j", (_name, change, shown) => {
    expect(loan({ ...base, ...change }) !== null).toBe(shown);
  });

  it.each([
    ["NMV", "24", 0.02],
    ["EM", "2", 0.02],
  ])("reads a %s rate as its monthly rate", (tipo, tasa, i) => {
    expect(readLoan({ ...base, tipoTasa: tipo as LoanFields["tipoTasa"], tasa })!.i).toBeCloseTo(i, 12);
  });
});

describe("rate conversion", () => {
  it("gives the equivalences of 28 EA", () => {
    const r = shown(ratesResult({ tipoTasa: "EA", tasa: "28" }));
    expect([r.cifra, ...r.filas.map((f) => f.valor)]).toEqual(["28 %", "2,0785 %", "24,9417 %", "0,0677 %"]);
    expect(r.monto).toBeUndefined();
    expect(r.inputs).toEqual({ tasa: "28", tipoTasa: "EA" });
  });

  it.each([
    ["-50", true], ["-100", false], ["-120", false], ["", false], ["x", false],
  ])("EA %j shows a result: %j", (tasa, shown) => {
    expect(ratesResult({ tipoTasa: "EA", tasa }) !== null).toBe(shown);
  });
});

// Figures past what is shown exactly give way to the block the sanction screens show, never to exponent digits.
describe("figures too large to show exactly", () => {
  const savings: SavingsFields = {
    modo: "saldo", inicial: "1.000.000", aporte: "200.000", meta: "5.000.000", tipoTasa: "EA", tasa: "10", meses: "12",
  };
  const tooLargeLoan = (c: LoanFields) => {
    const d = readLoan(c)!;
    return loanResult(c, d.i, calculateLoan(d));
  };

  it.each<[string, () => unknown, TooLarge]>([
    ["a rate of 1000000000 % N.M.V.", () => ratesResult({ tipoTasa: "NMV", tasa: "1000000000" }), TOO_LARGE_RATE],
    ["a rate of 10^20 % E.A.", () => ratesResult({ tipoTasa: "EA", tasa: "1" + "0".repeat(20) }), TOO_LARGE_RATE],
    ["a loan of 10^14 pesos", () => tooLargeLoan({ ...base, monto: "100.000.000.000.000" }), TOO_LARGE],
    ["a loan of 400 digits", () => tooLargeLoan({ ...base, monto: "9".repeat(400) }), TOO_LARGE],
    ["savings that grow past the limit", () => savingsResult({ ...savings, tasa: "1000000", meses: "600" }), TOO_LARGE],
    ["a goal of 400 digits", () => savingsResult({ ...savings, modo: "meta", meta: "9".repeat(400) }), TOO_LARGE],
    ["an initial capital of 400 digits", () => savingsResult({ ...savings, modo: "meta", inicial: "9".repeat(400) }), TOO_LARGE],
  ])("%s", (_name, result, block) => {
    expect(result()).toEqual(block);
  });

  it("shows the largest figures in full", () => {
    expect(shown(ratesResult({ tipoTasa: "EM", tasa: "500" })).cifra).toBe("217.678.233.500 %");
    expect(loan({ ...base, monto: "90.000.000.000.000", tasa: "0", meses: "1" })!.r.cifra).toBe("$ 90.000.000.000.000");
  });
});

describe("savings and goals", () => {
  const savings: SavingsFields = {
    modo: "saldo", inicial: "1.000.000", aporte: "200.000", meta: "5.000.000", tipoTasa: "EA", tasa: "10", meses: "12",
  };

  it("projects the balance of the worked example", () => {
    const r = shown(savingsResult(savings));
    expect([r.cifra, ...r.filas.map((f) => f.valor)]).toEqual(["$ 3.608.107", "$ 3.400.000", "$ 208.107"]);
    expect(r.kind).toBe("ahorro");
    expect(r.inputs).toEqual({ inicial: "1.000.000", aporte: "200.000", tasa: "10", tipoTasa: "EA", meses: "12" });
  });

  it("finds the contribution for the goal of the worked example", () => {
    const r = shown(savingsResult({ ...savings, modo: "meta" }));
    expect([r.cifra, ...r.filas.map((f) => f.valor)]).toEqual(["$ 310.991", "$ 5.000.000", "$ 3.731.898"]);
    expect(r.kind).toBe("meta_ahorro");
    expect(r.inputs).toEqual({ inicial: "1.000.000", meta: "5.000.000", tasa: "10", tipoTasa: "EA", meses: "12" });
  });

  it("with only the initial capital shows the compound growth alone", () => {
    const r = shown(savingsResult({ ...savings, aporte: "" }));
    expect(r.cifra).toBe("$ 1.100.000");
    expect(r.filas.map((f) => f.valor)).toEqual(["$ 1.000.000", "$ 100.000"]);
  });

  it("leaves a hidden field's refused text out of the other mode", () => {
    expect(shown(savingsResult({ ...savings, meta: "5.000.000,25" })).cifra).toBe("$ 3.608.107");
    expect(shown(savingsResult({ ...savings, modo: "meta", aporte: "200.000,50" })).cifra).toBe("$ 310.991");
  });

  it("asks nothing of a goal already reached", () => {
    expect(shown(savingsResult({ ...savings, modo: "meta", inicial: "9.000.000" })).cifra).toBe("$ 0");
  });

  it.each([
    ["no capital and no contribution", { inicial: "", aporte: "" }],
    ["no goal in goal mode", { modo: "meta", meta: "" }],
    ["601 months", { meses: "601" }],
    ["an empty rate", { tasa: "" }],
    ["a negative rate", { tasa: "-2" }],
    ["centavos in the capital", { inicial: "1.000.000,5" }],
    ["centavos in the contribution", { aporte: "200.000,50" }],
    ["centavos in the goal", { modo: "meta", meta: "5.000.000,25" }],
  ])("keeps the empty state with %s", (_name, change) => {
    expect(savingsResult({ ...savings, ...change } as SavingsFields)).toBeNull();
  });

  it("at rate 0 adds the contributions", () => {
    expect(shown(savingsResult({ ...savings, tasa: "0", modo: "meta" })).cifra).toBe("$ 333.333");
  });
});
