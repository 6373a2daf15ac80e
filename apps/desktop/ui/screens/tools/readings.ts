// How the tool screens read what is typed and show what they compute: the amount
// field keeps only digits, the rate field takes a decimal comma, the months field
// only digits; pesos, percentages and plain numbers are shown in the es-CO form.

import { percentEsCo, plainDecimal } from "../../rules";

export function monthsFieldText(typed: string): string {
  return typed.replace(/\D/g, "");
}

export function monthsFieldValue(text: string): number {
  return text === "" ? 0 : Number(text);
}

/**
 * A typed percentage with a decimal comma or point and no exponent ("1e1" is no rate
 * here); empty reads as 0, anything else not a number as null.
 */
export function readPlainRate(text: string): number | null {
  const t = text.replace(",", ".").trim();
  return t === "" ? 0 : plainDecimal(t);
}

/** A rate as a percentage: 0.0184292 is "1,8429 %". */
export function percent(rate: number): string {
  return percentEsCo(rate, 4);
}
