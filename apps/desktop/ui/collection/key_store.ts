// The user's collection keys in the web view's local storage: one active key,
// every earlier key (so packages sent to an old code still open), and the
// record of the last backup. No cache: each operation reads afresh. Private
// keys are sealed at rest and opened through the desktop side, so every
// operation is asynchronous; the operations on one storage run one at a time,
// so that no read-change-write of one can interleave with another's and lose a key.
import { isPlainObject } from "../rules";
import { parseJson } from "../base/format";
import {
  CODE_PREFIX, buildCollectionCode, newCollectionKey, readCollectionCode, type CollectionKey,
} from "./collection_code";
import { ErrorPaquete, MENSAJES_PAQUETE } from "./package_error";
import { openPackage, type OpenedPackage } from "./package_reader";
import { SELLADOR_DEL_SISTEMA, sealPrivateKey, unsealPrivateKey, type Sellador } from "./sealing";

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

// The tail of each storage's queue of operations.
const queues = new WeakMap<Almacen, Promise<unknown>>();

function oneAtATime<T>(almacen: Almacen, operation: () => Promise<T>): Promise<T> {
  const previous = queues.get(almacen) ?? Promise.resolve();
  const run = previous.then(operation, operation);
  queues.set(almacen, run.catch(() => undefined));
  return run;
}

function readEntry(almacen: Almacen, key: string): unknown {
  const text = almacen.getItem(key);
  return text === null ? undefined : parseJson(text);
}

// Fields beside the four are kept as they were stored.
async function sealed(record: CollectionKey, sellador: Sellador): Promise<Record<string, unknown>> {
  return { ...record, privB64: await sealPrivateKey(record.privB64, sellador) };
}

async function writeActive(almacen: Almacen, record: CollectionKey, sellador: Sellador): Promise<void> {
  almacen.setItem(KEY_ACTIVE, JSON.stringify(await sealed(record, sellador)));
}

async function activeKey(almacen: Almacen, sellador: Sellador): Promise<CollectionKey | null> {
  const stored = readEntry(almacen, KEY_ACTIVE);
  if (!isPlainObject(stored) || typeof stored.privB64 !== "string" || typeof stored.codigo !== "string") return null;
  const privB64 = await unsealPrivateKey(stored.privB64, sellador);
  if (privB64 === null) return null;
  const record = { ...stored, privB64 } as unknown as CollectionKey;
  if (record.codigo.startsWith(CODE_PREFIX)) return record;
  let rewritten: CollectionKey;
  try {
    rewritten = { ...record, codigo: buildCollectionCode(readCollectionCode(record.codigo).nombre, record.pubB64) };
    await writeActive(almacen, rewritten, sellador);
  } catch {
    // Left as stored; the next load tries again.
    return record;
  }
  return rewritten;
}

export function loadActiveKey(almacen: Almacen, sellador: Sellador = SELLADOR_DEL_SISTEMA): Promise<CollectionKey | null> {
  return oneAtATime(almacen, () => activeKey(almacen, sellador));
}

// A well-formed record, opened when its private key unseals for this user.
// One that does not unseal is kept as stored: it may open again under the
// user it was sealed for, and it holds the only copy of that key.
interface StoredRecord {
  stored: CollectionKey;
  opened: CollectionKey | null;
}

async function storedRecord(entry: unknown, sellador: Sellador): Promise<StoredRecord | null> {
  if (!isPlainObject(entry)) return null;
  const { privB64, pubB64, huella, codigo } = entry;
  if (typeof privB64 !== "string" || typeof pubB64 !== "string" || typeof huella !== "string" || typeof codigo !== "string") return null;
  const plain = await unsealPrivateKey(privB64, sellador);
  return { stored: { privB64, pubB64, huella, codigo }, opened: plain === null ? null : { privB64: plain, pubB64, huella, codigo } };
}

async function storedEarlier(almacen: Almacen, sellador: Sellador): Promise<StoredRecord[]> {
  const stored = readEntry(almacen, KEY_EARLIER);
  if (!Array.isArray(stored)) return [];
  const records: StoredRecord[] = [];
  for (const entry of stored) {
    const record = await storedRecord(entry, sellador);
    if (record !== null) records.push(record);
  }
  return records;
}

async function earlierKeys(almacen: Almacen, sellador: Sellador): Promise<CollectionKey[]> {
  return (await storedEarlier(almacen, sellador)).flatMap((r) => (r.opened === null ? [] : [r.opened]));
}

export function listEarlierKeys(almacen: Almacen, sellador: Sellador = SELLADOR_DEL_SISTEMA): Promise<CollectionKey[]> {
  return oneAtATime(almacen, () => earlierKeys(almacen, sellador));
}

async function everyKey(almacen: Almacen, sellador: Sellador): Promise<CollectionKey[]> {
  const active = await activeKey(almacen, sellador);
  const keys: CollectionKey[] = [];
  const seen = new Set<string>();
  for (const key of [...(active === null ? [] : [active]), ...(await earlierKeys(almacen, sellador))]) {
    if (seen.has(key.huella)) continue;
    seen.add(key.huella);
    keys.push(key);
  }
  return keys;
}

export function allKeys(almacen: Almacen, sellador: Sellador = SELLADOR_DEL_SISTEMA): Promise<CollectionKey[]> {
  return oneAtATime(almacen, () => everyKey(almacen, sellador));
}

async function writeEarlier(almacen: Almacen, front: StoredRecord, sellador: Sellador): Promise<void> {
  const records = await storedEarlier(almacen, sellador);
  if (records.some((r) => r.stored.huella === front.stored.huella && (r.opened !== null || front.opened === null))) return;
  const rest = records.filter((r) => r.stored.huella !== front.stored.huella);
  const written: unknown[] = [];
  for (const r of [front, ...rest]) written.push(r.opened === null ? r.stored : await sealed(r.opened, sellador));
  almacen.setItem(KEY_EARLIER, JSON.stringify(written));
}

async function keepEarlier(almacen: Almacen, key: CollectionKey, sellador: Sellador): Promise<void> {
  const { privB64, pubB64, huella, codigo } = key;
  const record = { privB64, pubB64, huella, codigo };
  await writeEarlier(almacen, { stored: record, opened: record }, sellador);
}

export function keepEarlierKey(almacen: Almacen, key: CollectionKey, sellador: Sellador = SELLADOR_DEL_SISTEMA): Promise<void> {
  return oneAtATime(almacen, () => keepEarlier(almacen, key, sellador));
}

// Before a new active key is written over an active record that does not
// unseal, that record moves to the earlier list as it was stored.
async function setAsideUnopenedActive(almacen: Almacen, sellador: Sellador): Promise<void> {
  const record = await storedRecord(readEntry(almacen, KEY_ACTIVE), sellador);
  if (record !== null && record.opened === null) await writeEarlier(almacen, record, sellador);
}

async function makeActive(almacen: Almacen, name: string, sellador: Sellador): Promise<CollectionKey> {
  const key = newCollectionKey(name);
  await writeActive(almacen, key, sellador);
  return key;
}

export function createCollectionKey(almacen: Almacen, nombre: string, sellador: Sellador = SELLADOR_DEL_SISTEMA): Promise<CollectionKey> {
  return oneAtATime(almacen, async () => {
    const active = await activeKey(almacen, sellador);
    if (active !== null) await keepEarlier(almacen, active, sellador);
    else await setAsideUnopenedActive(almacen, sellador);
    return makeActive(almacen, nombre.trim() || DEFAULT_KEY_NAME, sellador);
  });
}

// The new code carries the old code's name; rotation takes no name of its own.
export function rotateCollectionKey(almacen: Almacen, sellador: Sellador = SELLADOR_DEL_SISTEMA): Promise<CollectionKey> {
  return oneAtATime(almacen, async () => {
    const active = await activeKey(almacen, sellador);
    if (active === null) throw new Error(NOTHING_TO_ROTATE);
    const { nombre } = readCollectionCode(active.codigo);
    await keepEarlier(almacen, active, sellador);
    return makeActive(almacen, nombre, sellador);
  });
}

// Only the key a package is addressed to gets past the recipient check, so a
// destinatario failure means "try the next key"; anything else is final.
export async function openWithAnyKey(
  almacen: Almacen, text: string, sellador: Sellador = SELLADOR_DEL_SISTEMA,
): Promise<OpenedPackage> {
  let notForThisKey: ErrorPaquete | null = null;
  for (const key of await allKeys(almacen, sellador)) {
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

export function backupStatus(almacen: Almacen, sellador: Sellador = SELLADOR_DEL_SISTEMA): Promise<BackupState> {
  return oneAtATime(almacen, async () => {
    const keys = await everyKey(almacen, sellador);
    const active = await activeKey(almacen, sellador);
    const { fecha, huellas } = storedBackup(almacen);
    return {
      total: keys.length,
      activaRespaldada: active !== null && (huellas ?? []).includes(active.huella),
      ultimo: typeof fecha === "string" ? fecha : null,
    };
  });
}

export function markBackedUp(almacen: Almacen, fecha: string, sellador: Sellador = SELLADOR_DEL_SISTEMA): Promise<void> {
  return oneAtATime(almacen, async () => {
    const status: BackupStatus = { fecha, huellas: (await everyKey(almacen, sellador)).map((k) => k.huella) };
    almacen.setItem(KEY_BACKUP, JSON.stringify(status));
  });
}

// Adds the keys read from a backup; never removes a key and never replaces an
// active key that is already there.
export function mergeRestoredKeys(
  almacen: Almacen, claves: CollectionKey[], activaHuella: string, creado: string, sellador: Sellador = SELLADOR_DEL_SISTEMA,
): Promise<MergeResult> {
  return oneAtATime(almacen, async () => {
    const known = new Set((await everyKey(almacen, sellador)).map((k) => k.huella));
    const nuevas = claves.filter((k) => !known.has(k.huella));
    const restoredActive = claves.find((k) => k.huella === activaHuella);
    const takesActive = (await activeKey(almacen, sellador)) === null && restoredActive !== undefined;
    if (takesActive) {
      await setAsideUnopenedActive(almacen, sellador);
      await writeActive(almacen, restoredActive, sellador);
    }
    const toKeep = takesActive ? claves.filter((k) => k !== restoredActive) : nuevas;
    for (const key of [...toKeep].reverse()) await keepEarlier(almacen, key, sellador);

    const before = storedBackup(almacen);
    const status: BackupStatus = {
      fecha: creado !== "" ? creado : typeof before.fecha === "string" ? before.fecha : "",
      huellas: [...new Set([...(before.huellas ?? []), ...claves.map((k) => k.huella)])],
    };
    almacen.setItem(KEY_BACKUP, JSON.stringify(status));
    return { agregadas: nuevas.length, activaCambio: takesActive };
  });
}
