// The user's current records, worked out from every stored copy. The store
// keeps one copy per desktop save and per envelope from the phone and never
// merges them; here each record's winning copy is chosen, tombstones hide
// records, and agenda items get the name of their work profile. A pure function
// of the list that list_received gives (newest received first).
import type { ReceivedItem } from "./replies";
import { iso_time_ms, text_of, type Loose } from "./format";
import { is_collected_record } from "./payloads";

export type SeccionId = "facturas" | "proveedores" | "agenda" | "calculos" | "perfiles";

/** One current record of a section. */
export interface Registro {
  id: string; // the record key: payload type, ":" and the record's identity
  tipo: string; // the payload type
  recibido: string; // receivedAt of the winning copy
  d: Loose; // the record itself, the parsed payload of the winning copy
  perfil?: string; // agenda records only: the work profile's name
}
export type SectionRecord = Registro;

export type DatosRecibidos = Record<SeccionId, Registro[]>;
export type RecordsModel = DatosRecibidos;

export const SECCIONES: readonly SeccionId[] = ["facturas", "proveedores", "agenda", "calculos", "perfiles"];

export const seccionDeTipo: Readonly<Record<string, SeccionId>> = {
  invoice_capture: "facturas",
  supplier: "proveedores",
  organizer_item: "agenda",
  calculation: "calculos",
  finance_record: "calculos",
  workspace_profile: "perfiles",
  tax_profile: "perfiles",
};

export function seccion_de_tipo(tipo: string): SeccionId | null {
  return Object.hasOwn(seccionDeTipo, tipo) ? seccionDeTipo[tipo] : null;
}

export const PERFIL_SIN = "Sin perfil";
export const PERFIL_ELIMINADO = "Perfil eliminado";
export const PERFIL_SIN_NOMBRE = "Perfil";

/** What decides between two copies of one record. */
export interface VersionDeCopia {
  editadoMs: number; // updatedAt in ms; 0 when missing or unreadable
  delTelefono: boolean; // the copy came from the phone
  recibido: string; // receivedAt as it is, compared as text
}

export function version_de_copia(item: ReceivedItem, d: Loose): VersionDeCopia {
  return {
    editadoMs: iso_time_ms(d.updatedAt) ?? 0,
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
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  return value !== null && typeof value === "object" && !Array.isArray(value) ? (value as Loose) : {};
}

export function record_key(tipo: string, d: Loose, transferId: string): string {
  return `${tipo}:${text_of(d.id) || transferId}`;
}

interface Winner {
  tipo: string;
  seccion: SeccionId;
  d: Loose;
  version: VersionDeCopia;
}

export function empty_model(): DatosRecibidos {
  return { facturas: [], proveedores: [], agenda: [], calculos: [], perfiles: [] };
}

export function agruparRecibidos(items: readonly ReceivedItem[]): DatosRecibidos {
  // Map order is the order in which keys first appear, which breaks ties of the sort below.
  const winners = new Map<string, Winner>();
  for (const item of items) {
    const seccion = seccion_de_tipo(item.payloadType);
    if (seccion === null) continue;
    const d = parsePayload(item.payloadJson);
    if (d === null) continue;
    const key = record_key(item.payloadType, d, item.transferId);
    const version = version_de_copia(item, d);
    const current = winners.get(key);
    if (current === undefined || ganaCopia(version, current.version)) {
      winners.set(key, { tipo: item.payloadType, seccion, d, version });
    }
  }

  const ordered = [...winners].sort(([, a], [, b]) =>
    a.version.recibido === b.version.recibido ? 0 : a.version.recibido > b.version.recibido ? -1 : 1);

  const datos = empty_model();
  for (const [id, w] of ordered) {
    if (w.d.deleted === true) continue;
    datos[w.seccion].push({ id, tipo: w.tipo, recibido: w.version.recibido, d: w.d });
  }

  const nombres = new Map<string, string>();
  for (const r of datos.perfiles) {
    if (r.tipo !== "workspace_profile") continue;
    nombres.set(text_of(r.d.id), text_of(r.d.displayName) || text_of(r.d.legalName) || PERFIL_SIN_NOMBRE);
  }
  for (const r of datos.agenda) {
    const profileId = text_of(r.d.profileId);
    r.perfil = profileId === "" ? PERFIL_SIN : nombres.get(profileId) ?? PERFIL_ELIMINADO;
  }
  return datos;
}
export const build_records_model = agruparRecibidos;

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
export function count_collected(datos: DatosRecibidos): number {
  return datos.facturas.filter((r) => is_collected_record(r.d)).length;
}
