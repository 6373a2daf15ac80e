// What the national withholding rule sets share: the header that names, dates
// and signs off a rule set, the blocking data of a case that has no rate, and
// how a withheld amount is rounded.
import {
  moneyFromMinor, multiplyByRate, roundToPesos, triStateLabels,
  type Blocker, type EngineState, type Money, type TriState,
} from "../rules";

export interface RuleSetHeader {
  id: string;
  version: string;
  /** First date the rule set covers; absent when no date limit applies. */
  efectivoDesde?: string;
  revisadoPor: string;
  revisadoEl: string;
}

export interface DataBlock {
  codigo: string;
  titulo: string;
  explicacion: string;
  alternativa?: string;
}

/** A code that begins with NOT_SUPPORTED is outside the rules; any other is pending review. */
export function caseBlock(datos: DataBlock): { estado: Exclude<EngineState, "PRODUCTIVE_VERIFIED">; bloqueo: Blocker } {
  const unsupported = datos.codigo.startsWith("NOT_SUPPORTED");
  return {
    estado: unsupported ? "NOT_SUPPORTED" : "PENDING_REVIEW",
    bloqueo: {
      kind: unsupported ? "NOT_SUPPORTED" : "NORMATIVE_PENDING",
      codigo: datos.codigo, titulo: datos.titulo, explicacion: datos.explicacion,
      ...(datos.alternativa !== undefined ? { alternativa: datos.alternativa } : {}),
    },
  };
}

/** "Sí", "No" or "No sé"; any other value as it stands. */
export function triLabel(valor: string): string {
  return Object.hasOwn(triStateLabels, valor) ? triStateLabels[valor as TriState] : valor;
}

/**
 * A withheld amount: base × rate rounded half-up to the centavo, then half-up to
 * the whole peso. Two roundings, one after the other: 35.005,495 gives 35.006.
 */
export function withheldAmount(base: Money, tarifa: number): Money {
  return moneyFromMinor(roundToPesos(multiplyByRate(base, tarifa, "half_up"), "half_up") * 100);
}
