// What a tool shows in place of a figure it cannot give exactly: the block for an
// amount past the exact range, and its like for a rate. No figure is ever shown in
// exponent form or with a double's noise digits. A screen meets it as a value: the
// financial tools check their figures, and a run of the exact arithmetic, which
// raises past its range, comes back from `exactRun` as the block.
import type { Blocker } from "../../rules/snapshot";

export type TooLarge = Pick<Blocker, "titulo" | "explicacion">;

export const TOO_LARGE: TooLarge = {
  titulo: "El valor es demasiado grande",
  explicacion:
    "ZUNDA calcula con exactitud importes de hasta 90.071.992.547.409 pesos. Revisa el valor escrito.",
};

export const TOO_LARGE_RATE: TooLarge = {
  titulo: "El valor es demasiado grande",
  explicacion: "ZUNDA muestra con exactitud tasas de hasta 900.719.925.474 %. Revisa la tasa escrita.",
};

// The largest figures shown: pesos whose centavos are a safe integer, as every amount
// of the rule core; a percentage whose four shown decimals are.
const MAX_PESOS = Number.MAX_SAFE_INTEGER / 100;
const MAX_PERCENT = Number.MAX_SAFE_INTEGER / 10_000;

/** The block for figures past those limits (or not finite), or null when all can be shown. */
export function tooLargeFigures(amounts: readonly number[], rates: readonly number[] = []): TooLarge | null {
  if (amounts.some((a) => !(Math.abs(a) <= MAX_PESOS))) return TOO_LARGE;
  if (rates.some((r) => !(Math.abs(r * 100) <= MAX_PERCENT))) return TOO_LARGE_RATE;
  return null;
}

/** The figure of a run of the exact arithmetic, or the amounts' block when it left the exact range. */
export function exactRun<T extends object>(run: () => T): T | TooLarge {
  try {
    return run();
  } catch (e) {
    if (!(e instanceof RangeError)) throw e;
    return TOO_LARGE;
  }
}

// The blocks are these two values only, so no figure of a run is taken for one.
export function isTooLarge(r: object): r is TooLarge {
  return r === TOO_LARGE || r === TOO_LARGE_RATE;
}
