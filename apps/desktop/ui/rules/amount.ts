// Reads an amount typed as free text (1.500.000,50, 1,500,000.50, $ 1 500 000) into exact
// centavos. It never guesses: a text that could mean two amounts is refused as ambiguous,
// and an amount is never rounded to fit two decimals.

import { moneyFromMinor, type Money } from "./money";
import { errorResult, okResult, type OpResult } from "./result";

export interface ParsedAmount {
  money: Money;
  original: string;
  /** Sign, the integer digits as typed (leading zeros kept), ".", two decimals. */
  normalized: string;
}

export type AmountErrorCode = "vacio" | "no_numerico" | "ambiguo" | "demasiados_decimales" | "fuera_de_rango";
export type DateErrorCode = "vacio" | "fecha_inexistente" | "ambiguo" | "formato_no_soportado";

export interface ParseError {
  code: AmountErrorCode | DateErrorCode;
  message: string;
  original: string;
  /** Only for an ambiguous date: the day-first reading, then the month-first one. */
  candidates?: [string, string];
}

const NOT_AN_AMOUNT = "Ese texto no es un importe.";
const TOO_MANY_DECIMALS = "Un importe en pesos admite máximo dos decimales.";
const MAX_SAFE_BIG = BigInt(Number.MAX_SAFE_INTEGER);

const DOT_GROUPED = /^\d{1,3}(\.\d{3})+$/;
const COMMA_GROUPED = /^\d{1,3}(,\d{3})+$/;
const DIGITS = /^\d+$/;

/**
 * Whether the separators of an amount text, as parseAmount reads them, only group
 * thousands: "1,500,000", "1.500" and "1500" do; "1.500.000,75", "1500." (a decimal
 * point with no digits) and "1,5000" (ambiguous) do not. Anything but digits, "."
 * and "," is left out of the judgement.
 */
export function separatorsGroupThousands(text: string): boolean {
  const s = text.replace(/[^\d.,]/g, "");
  return /^\d*$/.test(s) || DOT_GROUPED.test(s) || COMMA_GROUPED.test(s);
}

type Split = { integer: string; decimals: string } | { code: AmountErrorCode; message: string };

function splitSeparators(s: string): Split {
  const lastComma = s.lastIndexOf(",");
  const lastDot = s.lastIndexOf(".");
  if (lastComma >= 0 && lastDot >= 0) {
    if (lastComma > lastDot && DOT_GROUPED.test(s.slice(0, lastComma))) {
      return { integer: s.slice(0, lastComma).replaceAll(".", ""), decimals: s.slice(lastComma + 1) };
    }
    if (lastDot > lastComma && COMMA_GROUPED.test(s.slice(0, lastDot))) {
      return { integer: s.slice(0, lastDot).replaceAll(",", ""), decimals: s.slice(lastDot + 1) };
    }
    return { code: "ambiguo", message: "No se entiende el formato del importe. Escríbelo como 1.500.000,50." };
  }
  if (lastComma >= 0) {
    const pieces = s.split(",");
    if (pieces.length === 2 && pieces[1].length >= 1 && pieces[1].length <= 2) {
      return { integer: pieces[0], decimals: pieces[1] };
    }
    if (COMMA_GROUPED.test(s)) return { integer: s.replaceAll(",", ""), decimals: "" };
    return { code: "ambiguo", message: "La coma no se entiende ni como decimal ni como separador de miles." };
  }
  if (lastDot >= 0) {
    if (DOT_GROUPED.test(s)) return { integer: s.replaceAll(".", ""), decimals: "" };
    const pieces = s.split(".");
    if (pieces.length === 2 && pieces[1].length !== 3) {
      if (pieces[1].length > 2) return { code: "demasiados_decimales", message: TOO_MANY_DECIMALS };
      return { integer: pieces[0], decimals: pieces[1] };
    }
    return { code: "ambiguo", message: "El punto no se entiende ni como decimal ni como separador de miles." };
  }
  return { integer: s, decimals: "" };
}

export function parseAmount(text: string | null | undefined): OpResult<ParsedAmount, ParseError> {
  const original = text ?? "";
  const fail = (code: AmountErrorCode, message: string) => errorResult<ParseError>({ code, message, original });
  let s = original.trim();
  if (s === "") return fail("vacio", "No hay ningún valor. Escribe el importe o déjalo sin diligenciar.");
  if (!/^[\s$0-9.,+\-]*$/.test(s)) {
    return fail("no_numerico", "Ese texto no es un importe. Escribe solo cifras, por ejemplo 1.500.000.");
  }
  s = s.replace(/[\s$]/g, "");
  let negative = false;
  if (s.startsWith("-")) {
    negative = true;
    s = s.slice(1);
  } else if (s.startsWith("+")) {
    s = s.slice(1);
  }
  if (s === "" || s.includes("+") || s.includes("-")) return fail("no_numerico", NOT_AN_AMOUNT);

  const split = splitSeparators(s);
  if ("code" in split) return fail(split.code, split.message);
  const integer = split.integer === "" ? "0" : split.integer;
  const { decimals } = split;
  if (!DIGITS.test(integer) || (decimals !== "" && !DIGITS.test(decimals))) return fail("no_numerico", NOT_AN_AMOUNT);
  if (decimals.length > 2) return fail("demasiados_decimales", TOO_MANY_DECIMALS);

  const cents = decimals.padEnd(2, "0");
  const magnitude = BigInt(integer) * 100n + BigInt(cents);
  if (magnitude > MAX_SAFE_BIG) {
    return fail("fuera_de_rango", "El importe es demasiado grande para calcularse con exactitud.");
  }
  const minor = Number(magnitude);
  // "-0" is zero, not a negative amount.
  const signed = negative && minor !== 0;
  return okResult({
    money: moneyFromMinor(signed ? -minor : minor),
    original,
    normalized: (signed ? "-" : "") + integer + "." + cents,
  });
}
