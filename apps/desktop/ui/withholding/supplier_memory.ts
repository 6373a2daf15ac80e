// Supplier memory: what the user confirmed about a supplier in the newest saved
// income-tax calculation with the same document digits comes back as answers.
// Only confirmed answers are remembered, never suggested defaults or profile
// values, and never the residence, which decides whether this engine applies.
import { isMeaningfulAnswer, isPlainObject } from "../rules";
import type { TaxHistoryRow } from "../base/replies";
import { readHistorySnapshot } from "./history";
import type { FactId } from "./retefuente_facts";

export const hechosRecordados: readonly FactId[] = [
  "supplierPersonType",
  "supplierIsSimple",
  "supplierIncomeTaxDeclarant",
  "supplierIsRTE",
  "supplierAuthorizedGeneralSelfWithholder",
  "supplierSubjectToSpecialSelfWithholding365",
  "naturalPersonWithholdingTreatment",
];

const digitos = (texto: string | null | undefined): string => (texto ?? "").replace(/\D/g, "");

export function memoriaProveedor(filas: readonly TaxHistoryRow[], documento: string): Record<string, string> {
  const buscados = digitos(documento);
  if (buscados === "") return {};
  let masNueva: TaxHistoryRow | undefined;
  for (const fila of filas) {
    if (fila.tributo !== "retefuente" || digitos(fila.supplierDocument) !== buscados) continue;
    if (!masNueva || fila.calculatedAt > masNueva.calculatedAt) masNueva = fila;
  }
  if (!masNueva) return {};
  // Only the newest row counts: an unreadable one gives no memory rather than an older answer.
  const snapshot = readHistorySnapshot(masNueva);
  if (!snapshot) return {};
  const confirmadas = new Map<string, unknown>();
  for (const respuesta of snapshot.respuestas as readonly unknown[]) {
    if (!isPlainObject(respuesta)) continue;
    const { id, valor, fuente } = respuesta as { id?: unknown; valor?: unknown; fuente?: unknown };
    if (typeof id === "string" && (fuente === "user" || fuente === "supplier_memory")) confirmadas.set(id, valor);
  }
  const memoria: Record<string, string> = {};
  for (const id of hechosRecordados) {
    const valor = confirmadas.get(id);
    if (typeof valor === "string" && isMeaningfulAnswer(valor)) memoria[id] = valor;
  }
  return memoria;
}
