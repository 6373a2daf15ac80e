// A snapshot of any withholding turned into the row the tax history keeps, and
// a stored row's snapshot read back. Every save draws a new id, so saving the
// same calculation twice keeps two rows.
import { parseJson } from "../base/format";
import { readTaxSnapshot, writeTaxSnapshot, type TaxSnapshot } from "../rules";
import { uuidV4 } from "../base/payloads";
import type { TaxHistoryRow } from "../base/replies";

export interface HistoryMeta {
  perfilId?: string;
  perfilNombre?: string;
  proveedor?: string;
  documento?: string;
  nota?: string;
}

const textOrNull = (v: string | undefined): string | null => (v === undefined || v === "" ? null : v);
const trimmedOrNull = (v: string | undefined): string | null => textOrNull(v?.trim());

export function filaHistorial(snapshot: TaxSnapshot, meta: HistoryMeta = {}, id: string = uuidV4()): TaxHistoryRow {
  return {
    id,
    tributo: snapshot.tributo,
    operationDate: snapshot.operationDate ?? null,
    calculatedAt: snapshot.calculadoEl,
    concept: snapshot.concepto,
    baseMinor: snapshot.base?.minor ?? null,
    rate: snapshot.tarifa ?? null,
    amountMinor: snapshot.valor?.minor ?? null,
    state: snapshot.estado,
    // A zero is a value; only a result without one is blocked, whatever its state.
    blocked: snapshot.valor === undefined,
    ruleset: snapshot.regla?.ruleSet ?? null,
    rulesetVersion: snapshot.regla?.ruleSetVersion ?? null,
    profileId: textOrNull(meta.perfilId),
    profileName: textOrNull(meta.perfilNombre),
    supplierName: trimmedOrNull(meta.proveedor),
    supplierDocument: trimmedOrNull(meta.documento),
    note: trimmedOrNull(meta.nota),
    snapshotJson: writeTaxSnapshot(snapshot),
  };
}

/** A row's snapshot, or none when its text does not parse or the reader refuses it. Never fails. */
export function readHistorySnapshot(row: Pick<TaxHistoryRow, "snapshotJson">): TaxSnapshot | undefined {
  const valor = parseJson(row.snapshotJson);
  return valor === undefined ? undefined : readTaxSnapshot(valor);
}
