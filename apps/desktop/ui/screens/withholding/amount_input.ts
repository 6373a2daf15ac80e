// Amount fields and money display of the withholding screens. A field keeps
// only digits, grouped as es-CO thousands, so it can hold whole pesos alone:
// a decimal comma typed by habit is dropped rather than misread.
import { roundToPesos, type Money } from "../../rules";
import { formatInteger } from "../../base/format";

/** "1.500.000,75" becomes "150.000.075"; text without digits becomes "". */
export function reescribirImporte(texto: string): string {
  const digitos = texto.replace(/\D/g, "").replace(/^0+(?=\d)/, "");
  return digitos.replace(/\B(?=(\d{3})+(?!\d))/g, ".");
}

/** "$ 1.234.567", half-up to whole pesos; no amount is the empty text. */
export function pesosTexto(money: Money | null | undefined): string {
  if (money === null || money === undefined || typeof money.minor !== "number") return "";
  return `$ ${formatInteger(roundToPesos(money))}`;
}
