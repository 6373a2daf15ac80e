// The two-way result of an operation that fails without raising, and the three-valued
// answer that the rule engines ask for. A boolean false is not an answer "no": a form
// that never asked the question must not be read as a denial.

export type OpResult<T, E> = { ok: true; value: T } | { ok: false; error: E };

export function okResult<T>(value: T): { ok: true; value: T } {
  return { ok: true, value };
}

export function errorResult<E>(error: E): { ok: false; error: E } {
  return { ok: false, error };
}

export type TriState = "yes" | "no" | "unknown";

export const triStateLabels: Readonly<Record<TriState, string>> = {
  yes: "Sí",
  no: "No",
  unknown: "No sé",
};

export function triStateFromBoolean(value: unknown): TriState {
  return value === true ? "yes" : "unknown";
}

export function normalizeTriState(value: unknown): TriState {
  if (value === "yes" || value === "no" || value === "unknown") return value;
  if (typeof value === "boolean") return triStateFromBoolean(value);
  return "unknown";
}

export function isMeaningfulAnswer(value: unknown): boolean {
  if (typeof value !== "string") return false;
  const trimmed = value.trim();
  return trimmed !== "" && trimmed !== "unknown";
}
