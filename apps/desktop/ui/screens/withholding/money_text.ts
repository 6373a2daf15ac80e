// Money display of the withholding screens: an amount half-up to whole pesos.
import { roundToPesos, type Money } from "../../rules";
import { pesos } from "../../base/format";

/** "$ 1.234.567", half-up to whole pesos; no amount is the empty text. */
export function pesosTexto(money: Money | null | undefined): string {
  if (money === null || money === undefined || typeof money.minor !== "number") return "";
  return pesos(roundToPesos(money));
}
