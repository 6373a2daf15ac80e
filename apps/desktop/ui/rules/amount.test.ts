import { describe, expect, it } from "vitest";
import { parseAmount, separatorsGroupThousands } from "./amount";

const BOTH = "No se entiende el formato del importe. Escríbelo como 1.500.000,50.";
const COMMA = "La coma no se entiende ni como decimal ni como separador de miles.";
const DOT = "El punto no se entiende ni como decimal ni como separador de miles.";
const DECIMALS = "Un importe en pesos admite máximo dos decimales.";
const NOT_AMOUNT = "Ese texto no es un importe.";

describe("parseAmount reads", () => {
  it.each<[string, number, string]>([
    ["1.500.000,50", 150_000_050, "1500000.50"],
    ["1,500,000.50", 150_000_050, "1500000.50"],
    ["1.500", 150_000, "1500.00"],
    ["1,500", 150_000, "1500.00"],
    ["1,50", 150, "1.50"],
    ["1.50", 150, "1.50"],
    ["1,5", 150, "1.50"],
    ["1.5", 150, "1.50"],
    ["1500.", 150_000, "1500.00"],
    ["1.500,", 150_000, "1500.00"],
    ["0.125", 12_500, "0125.00"],
    ["$ 1 500 000", 150_000_000, "1500000.00"],
    ["\u00a0$1\u202f500\u00a0", 150_000, "1500.00"],
    ["-2.500", -250_000, "-2500.00"],
    ["+2.500", 250_000, "2500.00"],
    ["- $ 7", -700, "-7.00"],
    [",5", 50, "0.50"],
    [".", 0, "0.00"],
    ["007", 700, "007.00"],
    ["-0", 0, "0.00"],
    ["90071992547409,91", 9_007_199_254_740_991, "90071992547409.91"],
    ["-90071992547409,91", -9_007_199_254_740_991, "-90071992547409.91"],
  ])("%j as %d centavos", (text, minor, normalized) => {
    const result = parseAmount(text);
    expect(result).toEqual({ ok: true, value: { money: { minor, currency: "COP" }, original: text, normalized } });
    if (result.ok) expect(Object.is(result.value.money.minor, -0)).toBe(false);
  });
});

describe("parseAmount refuses", () => {
  it.each<[string | undefined, string, string]>([
    [undefined, "vacio", "No hay ningún valor. Escribe el importe o déjalo sin diligenciar."],
    ["   ", "vacio", "No hay ningún valor. Escribe el importe o déjalo sin diligenciar."],
    ["abc", "no_numerico", "Ese texto no es un importe. Escribe solo cifras, por ejemplo 1.500.000."],
    ["1e5", "no_numerico", "Ese texto no es un importe. Escribe solo cifras, por ejemplo 1.500.000."],
    ["2-500", "no_numerico", NOT_AMOUNT],
    ["--5", "no_numerico", NOT_AMOUNT],
    ["+-5", "no_numerico", NOT_AMOUNT],
    ["$", "no_numerico", NOT_AMOUNT],
    ["-", "no_numerico", NOT_AMOUNT],
    ["1500,", "ambiguo", COMMA],
    ["1,5000", "ambiguo", COMMA],
    ["1,500,00", "ambiguo", COMMA],
    ["1500.125", "ambiguo", DOT],
    ["1.2.3", "ambiguo", DOT],
    ["1.5,50", "ambiguo", BOTH],
    ["1,000.000,50", "ambiguo", BOTH],
    ["1.5000", "demasiados_decimales", DECIMALS],
    ["1.234,567", "demasiados_decimales", DECIMALS],
    ["90071992547409,92", "fuera_de_rango", "El importe es demasiado grande para calcularse con exactitud."],
    ["99999999999999999999999", "fuera_de_rango", "El importe es demasiado grande para calcularse con exactitud."],
  ])("%j with %s", (text, code, message) => {
    expect(parseAmount(text)).toEqual({ ok: false, error: { code, message, original: text ?? "" } });
  });
});

// A whole-peso field refuses what carries a decimal part; thousands separators of either kind are no decimal part.
describe("separators that only group thousands", () => {
  it.each([["1.500"], ["1,500"], ["1,500,000"], ["1.500.000"], ["$ 1 500 000"], ["1500"], [""], ["0.125"]])("%j groups thousands", (text) => {
    expect(separatorsGroupThousands(text)).toBe(true);
  });

  it.each([
    ["1.500.000,75"], ["1,500,000.50"], ["1,50"], ["1.5"], ["1500."], ["1.500,"], ["1500,"], ["1,5000"],
    ["1.5000"], ["1.2.3"], [",5"], ["."],
  ])("%j does not", (text) => {
    expect(separatorsGroupThousands(text)).toBe(false);
  });
});
