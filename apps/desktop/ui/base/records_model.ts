// The user's current records, worked out from every stored copy. The store
// keeps one copy per desktop save and per envelope from the phone and never
// merges them; here each record's winning copy is chosen, tombstones hide
// records, and agenda items get the name of their work profile. A pure function
// of the list that list_received gives (newest received first).
import { isPlainObject } from "../rules";
import type { ReceivedItem } from "./replies";
import { isoTimeMs, parseJson, textOf, type Loose } from "./format";
import { isCollectedRecord } from "./payloads";

export type SectionId = "facturas" | "proveedores" | "agenda" | "calculos" | "perfiles";

/** One current record of a section. */
export interface SectionRecord {
  id: string; // the record key: payload type, ":" and the record's identity
  tipo: string; // the payload type
  recibido: string; // receivedAt of the winning copy
  d: Loose; // the record itself, the parsed payload of the winning copy
  perfil?: string; // agenda records only: the work profile's name
}

export type RecordsModel = Record<SectionId, SectionRecord[]>;

export const SECTION_BY_TYPE: Readonly<Record<string, SectionId>> = {
  invoice_capture: "facturas",
  supplier: "proveedores",
  organizer_item: "agenda",
  calculation: "calculos",
  finance_record: "calculos",
  workspace_profile: "perfiles",
  tax_profile: "perfiles",
};

export function seccionDeTipo(tipo: string): SectionId | null {
  return Object.hasOwn(SECTION_BY_TYPE, tipo) ? SECTION_BY_TYPE[tipo] : null;
}

export const NO_PROFILE = "Sin perfil";
export const DELETED_PROFILE = "Perfil eliminado";
export const UNNAMED_PROFILE = "Perfil";

/** What decides between two copies of one record. */
export interface VersionDeCopia {
  editadoMs: number; // updatedAt in ms; 0 when missing or unreadable
  delTelefono: boolean; // the copy came from the phone
  recibido: string; // receivedAt as it is, compared as text
}

export function versionDeCopia(item: ReceivedItem, d: Loose): VersionDeCopia {
  return {
    editadoMs: isoTimeMs(d.updatedAt) ?? 0,
    delTelefono: item.sourceDeviceId !== "desktop",
    recibido: item.receivedAt,
  };
}

// Whether copy a beats the current winner b: the newer edit; on equal times the
// phone's copy; then the later receivedAt. On a full tie the winner stays.
export function ganaCopia(a: VersionDeCopia, b: VersionDeCopia): boolean {
  if (a.editadoMs !== b.editadoMs) return a.editadoMs > b.editadoMs;
  if (a.delTelefono !== b.delTelefono) return a.delTelefono;
  return a.recibido > b.recibido;
}

function parsePayload(text: string): Loose | null {
  const value = parseJson(text);
  if (value === undefined) return null;
  return isPlainObject(value) ? value : {};
}

export function recordKey(tipo: string, d: Loose, transferId: string): string {
  return `${tipo}:${textOf(d.id) || transferId}`;
}

interface Winner {
  tipo: string;
  seccion: SectionId;
  d: Loose;
  version: VersionDeCopia;
}

export function emptyModel(): RecordsModel {
  return { facturas: [], proveedores: [], agenda: [], calculos: [], perfiles: [] };
}

export function buildRecordsModel(items: readonly ReceivedItem[]): RecordsModel {
  // Map order is the order in which keys first appear, which breaks ties of the sort below.
  const winners = new Map<string, Winner>();
  for (const item of items) {
    const section = seccionDeTipo(item.payloadType);
    if (section === null) continue;
    const d = parsePayload(item.payloadJson);
    if (d === null) continue;
    const key = recordKey(item.payloadType, d, item.transferId);
    const version = versionDeCopia(item, d);
    const current = winners.get(key);
    if (current === undefined || ganaCopia(version, current.version)) {
      winners.set(key, { tipo: item.payloadType, seccion: section, d, version });
    }
  }

  const ordered = [...winners].sort(([, a], [, b]) =>
    a.version.recibido === b.version.recibido ? 0 : a.version.recibido > b.version.recibido ? -1 : 1);

  const datos = emptyModel();
  for (const [id, w] of ordered) {
    if (w.d.deleted === true) continue;
    datos[w.seccion].push({ id, tipo: w.tipo, recibido: w.version.recibido, d: w.d });
  }

  const names = new Map<string, string>();
  for (const r of datos.perfiles) {
    if (r.tipo !== "workspace_profile") continue;
    names.set(textOf(r.d.id), textOf(r.d.displayName) || textOf(r.d.legalName) || UNNAMED_PROFILE);
  }
  for (const r of datos.agenda) {
    const profileId = textOf(r.d.profileId);
    r.perfil = profileId === "" ? NO_PROFILE : names.get(profileId) ?? DELETED_PROFILE;
  }
  return datos;
}

// The owner of the phone's data: the ownerId of the first item (newest received
// first, any type, tombstones too) whose payload holds one; null when none does.
export function duenio(items: readonly ReceivedItem[]): string | null {
  for (const item of items) {
    const d = parsePayload(item.payloadJson);
    if (d !== null && typeof d.ownerId === "string" && d.ownerId !== "") return d.ownerId;
  }
  return null;
}

// The collected invoices: facturas records whose own id begins with "rcv-".
export function countCollected(datos: RecordsModel): number {
  return datos.facturas.filter((r) => isCollectedRecord(r.d)).length;
}

// Whether a new listing holds exactly the items of the last, in the same order:
// then the shell keeps the last one and nothing built from it is made again.
export function sameReceived(a: readonly ReceivedItem[], b: readonly ReceivedItem[]): boolean {
  if (a === b) return true;
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) {
    const x = a[i], y = b[i];
    if (x.transferId !== y.transferId || x.payloadType !== y.payloadType || x.sourceDeviceId !== y.sourceDeviceId ||
        x.createdAt !== y.createdAt || x.receivedAt !== y.receivedAt || x.payloadJson !== y.payloadJson) return false;
  }
  return true;
}
