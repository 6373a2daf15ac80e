// Supplier memory: what the user confirmed about a supplier in the newest saved
// income-tax calculation with the same document digits comes back as answers.
// Only confirmed answers are remembered, never suggested defaults or profile
// values, and never the residence, which decides whether this engine applies.
import { isMeaningfulAnswer, isPlainObject } from "../rules";
import type { TaxHistoryRow } from "../base/replies";
import { readHistorySnapshot } from "./history";
import type { FactId } from "./retefuente_facts";

export const rememberedFacts: readonly FactId[] = [
  "supplierPersonType",
  "supplierIsSimple",
  "supplierIncomeTaxDeclarant",
  "supplierIsRTE",
  "supplierAuthorizedGeneralSelfWithholder",
  "supplierSubjectToSpecialSelfWithholding365",
  "naturalPersonWithholdingTreatment",
];

const digits = (text: string | null | undefined): string => (text ?? "").replace(/\D/g, "");

export function memoriaProveedor(filas: readonly TaxHistoryRow[], documento: string): Record<string, string> {
  const wanted = digits(documento);
  if (wanted === "") return {};
  let newest: TaxHistoryRow | undefined;
  for (const row of filas) {
    if (row.tributo !== "retefuente" || digits(row.supplierDocument) !== wanted) continue;
    if (!newest || row.calculatedAt > newest.calculatedAt) newest = row;
  }
  if (!newest) return {};
  // Only the newest row counts: an unreadable one gives no memory rather than an older answer.
  const snapshot = readHistorySnapshot(newest);
  if (!snapshot) return {};
  const confirmed = new Map<string, unknown>();
  for (const answer of snapshot.respuestas as readonly unknown[]) {
    if (!isPlainObject(answer)) continue;
    const { id, valor, fuente } = answer as { id?: unknown; valor?: unknown; fuente?: unknown };
    if (typeof id === "string" && (fuente === "user" || fuente === "supplier_memory")) confirmed.set(id, valor);
  }
  const memory: Record<string, string> = {};
  for (const id of rememberedFacts) {
    const valor = confirmed.get(id);
    if (typeof valor === "string" && isMeaningfulAnswer(valor)) memory[id] = valor;
  }
  return memory;
}
