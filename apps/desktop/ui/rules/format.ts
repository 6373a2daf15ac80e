// Amounts as the rule texts print them: pesos in the es-CO form, "." between thousands
// and "," before centavos. Grouped by hand: locale data differs between engines on
// four-digit numbers, and the texts of a result must not.

import type { Money } from "./money";

function groupThousands(digits: string): string {
  return digits.replace(/\B(?=(\d{3})+(?!\d))/g, ".");
}

/** A whole number in the es-CO form: 2500 is "2.500". */
export function formatWholeEsCo(value: number): string {
  const sign = value < 0 ? "-" : "";
  return sign + groupThousands(BigInt(Math.abs(Math.trunc(value))).toString());
}

/** Pesos of an amount in the es-CO form; centavos are shown only when there are any. */
export function formatMoneyEsCo(money: Money): string {
  const magnitude = BigInt(Math.abs(money.minor));
  const pesos = groupThousands((magnitude / 100n).toString());
  const centavos = magnitude % 100n;
  const sign = money.minor < 0 ? "-" : "";
  return sign + pesos + (centavos === 0n ? "" : "," + centavos.toString().padStart(2, "0"));
}
