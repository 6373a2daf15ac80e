// The user's collection keys in the web view's local storage: one active key,
// every earlier key (so packages sent to an old code still open), and the
// record of the last backup. No cache: each operation reads afresh.
import { isPlainObject } from "../rules";
import { parseJson } from "../base/format";
import {
  CODE_PREFIX, buildCollectionCode, newCollectionKey, readCollectionCode, type CollectionKey,
} from "./collection_code";
import { ErrorPaquete, MENSAJES_PAQUETE } from "./package_error";
import { openPackage, type OpenedPackage } from "./package_reader";
import { SIN_SELLADO, sealPrivateKey, unsealPrivateKey, type Sellador } from "./sealing";

export const KEY_ACTIVE = "zunda.recopilar.duenio.v1";
export const KEY_EARLIER = "zunda.recopilar.duenio.anteriores.v1";
export const KEY_BACKUP = "zunda.recopilar.duenio.respaldo.v1";
export const DEFAULT_KEY_NAME = "ZUNDA";
export const NOTHING_TO_ROTATE = "No hay claves que rotar.";

export type Almacen = Pick<Storage, "getItem" | "setItem">;

export interface BackupStatus {
  fecha: string;
  huellas: string[];
}

export interface BackupState {
  total: number;
  activaRespaldada: boolean;
  ultimo: string | null;
}

export interface MergeResult {
  agregadas: number;
  activaCambio: boolean;
}

function readEntry(almacen: Almacen, key: string): unknown {
  const text = almacen.getItem(key);
  return text === null ? undefined : parseJson(text);
}

// Fields beside the four are kept as they were stored.
function sealed(record: CollectionKey, sellador: Sellador): Record<string, unknown> {
  return { ...record, privB64: sealPrivateKey(record.privB64, sellador) };
}

function writeActive(almacen: Almacen, record: CollectionKey, sellador: Sellador): void {
  almacen.setItem(KEY_ACTIVE, JSON.stringify(sealed(record, sellador)));
}

export function loadActiveKey(almacen: Almacen, sellador: Sellador = SIN_SELLADO): CollectionKey | null {
  const stored = readEntry(almacen, KEY_ACTIVE);
  if (!isPlainObject(stored) || typeof stored.privB64 !== "string" || typeof stored.codigo !== "string") return null;
  const privB64 = unsealPrivateKey(stored.privB64, sellador);
  if (privB64 === null) return null;
  const record = { ...stored, privB64 } as unknown as CollectionKey;
  if (record.codigo.startsWith(CODE_PREFIX)) return record;
  try {
    const rewritten = { ...record, codigo: buildCollectionCode(readCollectionCode(record.codigo).nombre, record.pubB64) };
    writeActive(almacen, rewritten, sellador);
    return rewritten;
  } catch {
    // Left as stored; the next load tries again.
    return record;
  }
}

// A well-formed record, opened when its private key unseals for this user.
// One that does not unseal is kept as stored: it may open again under the
// user it was sealed for, and it holds the only copy of that key.
interface StoredRecord {
  stored: CollectionKey;
  opened: CollectionKey | null;
}

function storedRecord(entry: unknown, sellador: Sellador): StoredRecord | null {
  if (!isPlainObject(entry)) return null;
  const { privB64, pubB64, huella, codigo } = entry;
  if (typeof privB64 !== "string" || typeof pubB64 !== "string" || typeof huella !== "string" || typeof codigo !== "string") return null;
  const plain = unsealPrivateKey(privB64, sellador);
  return { stored: { privB64, pubB64, huella, codigo }, opened: plain === null ? null : { privB64: plain, pubB64, huella, codigo } };
}

function storedEarlier(almacen: Almacen, sellador: Sellador): StoredRecord[] {
  const stored = readEntry(almacen, KEY_EARLIER);
  if (!Array.isArray(stored)) return [];
  return stored.map((entry) => storedRecord(entry, sellador)).filter((r): r is StoredRecord => r !== null);
}

export function listEarlierKeys(almacen: Almacen, sellador: Sellador = SIN_SELLADO): CollectionKey[] {
  return storedEarlier(almacen, sellador).flatMap((r) => (r.opened === null ? [] : [r.opened]));
}

export function allKeys(almacen: Almacen, sellador: Sellador = SIN_SELLADO): CollectionKey[] {
  const active = loadActiveKey(almacen, sellador);
  const keys: CollectionKey[] = [];
  const seen = new Set<string>();
  for (const key of [...(active === null ? [] : [active]), ...listEarlierKeys(almacen, sellador)]) {
    if (seen.has(key.huella)) continue;
    seen.add(key.huella);
    keys.push(key);
  }
  return keys;
}

function writeEarlier(almacen: Almacen, front: StoredRecord, sellador: Sellador): void {
  const records = storedEarlier(almacen, sellador);
  if (records.some((r) => r.stored.huella === front.stored.huella && (r.opened !== null || front.opened === null))) return;
  const rest = records.filter((r) => r.stored.huella !== front.stored.huella);
  const written = (r: StoredRecord) => (r.opened === null ? r.stored : sealed(r.opened, sellador));
  almacen.setItem(KEY_EARLIER, JSON.stringify([front, ...rest].map(written)));
}

export function keepEarlierKey(almacen: Almacen, key: CollectionKey, sellador: Sellador = SIN_SELLADO): void {
  const { privB64, pubB64, huella, codigo } = key;
  const record = { privB64, pubB64, huella, codigo };
  writeEarlier(almacen, { stored: record, opened: record }, sellador);
}

// Before a new active key is written over an active record that does not
// unseal, that record moves to the earlier list as it was stored.
function setAsideUnopenedActive(almacen: Almacen, sellador: Sellador): void {
  const record = storedRecord(readEntry(almacen, KEY_ACTIVE), sellador);
  if (record !== null && record.opened === null) writeEarlier(almacen, record, sellador);
}

function makeActive(almacen: Almacen, name: string, sellador: Sellador): CollectionKey {
  const key = newCollectionKey(name);
  writeActive(almacen, key, sellador);
  return key;
}

export function createCollectionKey(almacen: Almacen, nombre: string, sellador: Sellador = SIN_SELLADO): CollectionKey {
  const active = loadActiveKey(almacen, sellador);
  if (active !== null) keepEarlierKey(almacen, active, sellador);
  else setAsideUnopenedActive(almacen, sellador);
  return makeActive(almacen, nombre.trim() || DEFAULT_KEY_NAME, sellador);
}

// The new code carries the old code's name; rotation takes no name of its own.
export function rotateCollectionKey(almacen: Almacen, sellador: Sellador = SIN_SELLADO): CollectionKey {
  const active = loadActiveKey(almacen, sellador);
  if (active === null) throw new Error(NOTHING_TO_ROTATE);
  const { nombre } = readCollectionCode(active.codigo);
  keepEarlierKey(almacen, active, sellador);
  return makeActive(almacen, nombre, sellador);
}

// Only the key a package is addressed to gets past the recipient check, so a
// destinatario failure means "try the next key"; anything else is final.
export function openWithAnyKey(almacen: Almacen, text: string, sellador: Sellador = SIN_SELLADO): OpenedPackage {
  let notForThisKey: ErrorPaquete | null = null;
  for (const key of allKeys(almacen, sellador)) {
    try {
      return openPackage(text, key.privB64);
    } catch (e) {
      if (!(e instanceof ErrorPaquete) || e.motivo !== "destinatario") throw e;
      notForThisKey ??= e;
    }
  }
  throw notForThisKey ?? new ErrorPaquete("destinatario", MENSAJES_PAQUETE.destinatario);
}

function storedBackup(almacen: Almacen): { fecha: unknown; huellas: string[] | null } {
  const stored = readEntry(almacen, KEY_BACKUP);
  if (!isPlainObject(stored)) return { fecha: undefined, huellas: null };
  const huellas = Array.isArray(stored.huellas) ? stored.huellas.filter((h): h is string => typeof h === "string") : null;
  return { fecha: stored.fecha, huellas };
}

export function backupStatus(almacen: Almacen, sellador: Sellador = SIN_SELLADO): BackupState {
  const keys = allKeys(almacen, sellador);
  const active = loadActiveKey(almacen, sellador);
  const { fecha, huellas } = storedBackup(almacen);
  return {
    total: keys.length,
    activaRespaldada: active !== null && (huellas ?? []).includes(active.huella),
    ultimo: typeof fecha === "string" ? fecha : null,
  };
}

export function markBackedUp(almacen: Almacen, fecha: string, sellador: Sellador = SIN_SELLADO): void {
  const status: BackupStatus = { fecha, huellas: allKeys(almacen, sellador).map((k) => k.huella) };
  almacen.setItem(KEY_BACKUP, JSON.stringify(status));
}

// Adds the keys read from a backup; never removes a key and never replaces an
// active key that is already there.
export function mergeRestoredKeys(
  almacen: Almacen, claves: CollectionKey[], activaHuella: string, creado: string, sellador: Sellador = SIN_SELLADO,
): MergeResult {
  const known = new Set(allKeys(almacen, sellador).map((k) => k.huella));
  const nuevas = claves.filter((k) => !known.has(k.huella));
  const restoredActive = claves.find((k) => k.huella === activaHuella);
  const takesActive = loadActiveKey(almacen, sellador) === null && restoredActive !== undefined;
  if (takesActive) {
    setAsideUnopenedActive(almacen, sellador);
    writeActive(almacen, restoredActive, sellador);
  }
  const toKeep = takesActive ? claves.filter((k) => k !== restoredActive) : nuevas;
  for (const key of [...toKeep].reverse()) keepEarlierKey(almacen, key, sellador);

  const before = storedBackup(almacen);
  const status: BackupStatus = {
    fecha: creado !== "" ? creado : typeof before.fecha === "string" ? before.fecha : "",
    huellas: [...new Set([...(before.huellas ?? []), ...claves.map((k) => k.huella)])],
  };
  almacen.setItem(KEY_BACKUP, JSON.stringify(status));
  return { agregadas: nuevas.length, activaCambio: takesActive };
}
