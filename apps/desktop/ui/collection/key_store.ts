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
import { ErrorPaquete, PACKAGE_MESSAGES } from "./package_error";
import { openPackage, type OpenedPackage } from "./package_reader";
import { SYSTEM_SEALER, sealPrivateKey, unsealPrivateKey, type Sealer } from "./sealing";

export const KEY_ACTIVE = "zunda.recopilar.duenio.v1";
export const KEY_EARLIER = "zunda.recopilar.duenio.anteriores.v1";
export const KEY_BACKUP = "zunda.recopilar.duenio.respaldo.v1";
export const DEFAULT_KEY_NAME = "ZUNDA";
export const NOTHING_TO_ROTATE = "No hay claves que rotar.";

export type KeyStorage = Pick<Storage, "getItem" | "setItem">;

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
const queues = new WeakMap<KeyStorage, Promise<unknown>>();

function oneAtATime<T>(storage: KeyStorage, operation: () => Promise<T>): Promise<T> {
  const previous = queues.get(storage) ?? Promise.resolve();
  const run = previous.then(operation, operation);
  queues.set(storage, run.catch(() => undefined));
  return run;
}

function readEntry(storage: KeyStorage, key: string): unknown {
  const text = storage.getItem(key);
  return text === null ? undefined : parseJson(text);
}

// Fields beside the four are kept as they were stored.
async function sealed(record: CollectionKey, sealer: Sealer): Promise<Record<string, unknown>> {
  return { ...record, privB64: await sealPrivateKey(record.privB64, sealer) };
}

async function writeActive(storage: KeyStorage, record: CollectionKey, sealer: Sealer): Promise<void> {
  storage.setItem(KEY_ACTIVE, JSON.stringify(await sealed(record, sealer)));
}

async function activeKey(storage: KeyStorage, sealer: Sealer): Promise<CollectionKey | null> {
  const stored = readEntry(storage, KEY_ACTIVE);
  if (!isPlainObject(stored) || typeof stored.privB64 !== "string" || typeof stored.codigo !== "string") return null;
  const privB64 = await unsealPrivateKey(stored.privB64, sealer);
  if (privB64 === null) return null;
  const record = { ...stored, privB64 } as unknown as CollectionKey;
  if (record.codigo.startsWith(CODE_PREFIX)) return record;
  let rewritten: CollectionKey;
  try {
    rewritten = { ...record, codigo: buildCollectionCode(readCollectionCode(record.codigo).nombre, record.pubB64) };
    await writeActive(storage, rewritten, sealer);
  } catch {
    // Left as stored; the next load tries again.
    return record;
  }
  return rewritten;
}

export function loadActiveKey(storage: KeyStorage, sealer: Sealer = SYSTEM_SEALER): Promise<CollectionKey | null> {
  return oneAtATime(storage, () => activeKey(storage, sealer));
}

// A well-formed record, opened when its private key unseals for this user.
// One that does not unseal is kept as stored: it may open again under the
// user it was sealed for, and it holds the only copy of that key.
interface StoredRecord {
  stored: CollectionKey;
  opened: CollectionKey | null;
}

async function storedRecord(entry: unknown, sealer: Sealer): Promise<StoredRecord | null> {
  if (!isPlainObject(entry)) return null;
  const { privB64, pubB64, huella, codigo } = entry;
  if (typeof privB64 !== "string" || typeof pubB64 !== "string" || typeof huella !== "string" || typeof codigo !== "string") return null;
  const plain = await unsealPrivateKey(privB64, sealer);
  return { stored: { privB64, pubB64, huella, codigo }, opened: plain === null ? null : { privB64: plain, pubB64, huella, codigo } };
}

async function storedEarlier(storage: KeyStorage, sealer: Sealer): Promise<StoredRecord[]> {
  const stored = readEntry(storage, KEY_EARLIER);
  if (!Array.isArray(stored)) return [];
  const records: StoredRecord[] = [];
  for (const entry of stored) {
    const record = await storedRecord(entry, sealer);
    if (record !== null) records.push(record);
  }
  return records;
}

async function earlierKeys(storage: KeyStorage, sealer: Sealer): Promise<CollectionKey[]> {
  return (await storedEarlier(storage, sealer)).flatMap((r) => (r.opened === null ? [] : [r.opened]));
}

export function listEarlierKeys(storage: KeyStorage, sealer: Sealer = SYSTEM_SEALER): Promise<CollectionKey[]> {
  return oneAtATime(storage, () => earlierKeys(storage, sealer));
}

async function everyKey(storage: KeyStorage, sealer: Sealer): Promise<CollectionKey[]> {
  const active = await activeKey(storage, sealer);
  const keys: CollectionKey[] = [];
  const seen = new Set<string>();
  for (const key of [...(active === null ? [] : [active]), ...(await earlierKeys(storage, sealer))]) {
    if (seen.has(key.huella)) continue;
    seen.add(key.huella);
    keys.push(key);
  }
  return keys;
}

export function allKeys(storage: KeyStorage, sealer: Sealer = SYSTEM_SEALER): Promise<CollectionKey[]> {
  return oneAtATime(storage, () => everyKey(storage, sealer));
}

async function writeEarlier(storage: KeyStorage, front: StoredRecord, sealer: Sealer): Promise<void> {
  const records = await storedEarlier(storage, sealer);
  if (records.some((r) => r.stored.huella === front.stored.huella && (r.opened !== null || front.opened === null))) return;
  const rest = records.filter((r) => r.stored.huella !== front.stored.huella);
  const written: unknown[] = [];
  for (const r of [front, ...rest]) written.push(r.opened === null ? r.stored : await sealed(r.opened, sealer));
  storage.setItem(KEY_EARLIER, JSON.stringify(written));
}

async function keepEarlier(storage: KeyStorage, key: CollectionKey, sealer: Sealer): Promise<void> {
  const { privB64, pubB64, huella, codigo } = key;
  const record = { privB64, pubB64, huella, codigo };
  await writeEarlier(storage, { stored: record, opened: record }, sealer);
}

export function keepEarlierKey(storage: KeyStorage, key: CollectionKey, sealer: Sealer = SYSTEM_SEALER): Promise<void> {
  return oneAtATime(storage, () => keepEarlier(storage, key, sealer));
}

// Before a new active key is written over an active record that does not
// unseal, that record moves to the earlier list as it was stored.
async function setAsideUnopenedActive(storage: KeyStorage, sealer: Sealer): Promise<void> {
  const record = await storedRecord(readEntry(storage, KEY_ACTIVE), sealer);
  if (record !== null && record.opened === null) await writeEarlier(storage, record, sealer);
}

async function makeActive(storage: KeyStorage, name: string, sealer: Sealer): Promise<CollectionKey> {
  const key = newCollectionKey(name);
  await writeActive(storage, key, sealer);
  return key;
}

export function createCollectionKey(storage: KeyStorage, nombre: string, sealer: Sealer = SYSTEM_SEALER): Promise<CollectionKey> {
  return oneAtATime(storage, async () => {
    const active = await activeKey(storage, sealer);
    if (active !== null) await keepEarlier(storage, active, sealer);
    else await setAsideUnopenedActive(storage, sealer);
    return makeActive(storage, nombre.trim() || DEFAULT_KEY_NAME, sealer);
  });
}

// The new code carries the old code's name; rotation takes no name of its own.
export function rotateCollectionKey(storage: KeyStorage, sealer: Sealer = SYSTEM_SEALER): Promise<CollectionKey> {
  return oneAtATime(storage, async () => {
    const active = await activeKey(storage, sealer);
    if (active === null) throw new Error(NOTHING_TO_ROTATE);
    const { nombre } = readCollectionCode(active.codigo);
    await keepEarlier(storage, active, sealer);
    return makeActive(storage, nombre, sealer);
  });
}

// Only the key a package is addressed to gets past the recipient check, so a
// destinatario failure means "try the next key"; anything else is final.
export async function openWithAnyKey(
  storage: KeyStorage, text: string, sealer: Sealer = SYSTEM_SEALER,
): Promise<OpenedPackage> {
  let notForThisKey: ErrorPaquete | null = null;
  for (const key of await allKeys(storage, sealer)) {
    try {
      return openPackage(text, key.privB64);
    } catch (e) {
      if (!(e instanceof ErrorPaquete) || e.motivo !== "destinatario") throw e;
      notForThisKey ??= e;
    }
  }
  throw notForThisKey ?? new ErrorPaquete("destinatario", PACKAGE_MESSAGES.destinatario);
}

function storedBackup(storage: KeyStorage): { fecha: unknown; huellas: string[] | null } {
  const stored = readEntry(storage, KEY_BACKUP);
  if (!isPlainObject(stored)) return { fecha: undefined, huellas: null };
  const fingerprints = Array.isArray(stored.huellas) ? stored.huellas.filter((h): h is string => typeof h === "string") : null;
  return { fecha: stored.fecha, huellas: fingerprints };
}

export function backupStatus(storage: KeyStorage, sealer: Sealer = SYSTEM_SEALER): Promise<BackupState> {
  return oneAtATime(storage, async () => {
    const keys = await everyKey(storage, sealer);
    const active = await activeKey(storage, sealer);
    const { fecha, huellas } = storedBackup(storage);
    return {
      total: keys.length,
      activaRespaldada: active !== null && (huellas ?? []).includes(active.huella),
      ultimo: typeof fecha === "string" ? fecha : null,
    };
  });
}

export function markBackedUp(storage: KeyStorage, fecha: string, sealer: Sealer = SYSTEM_SEALER): Promise<void> {
  return oneAtATime(storage, async () => {
    const status: BackupStatus = { fecha, huellas: (await everyKey(storage, sealer)).map((k) => k.huella) };
    storage.setItem(KEY_BACKUP, JSON.stringify(status));
  });
}

// Adds the keys read from a backup; never removes a key and never replaces an
// active key that is already there.
export function mergeRestoredKeys(
  storage: KeyStorage, keys: CollectionKey[], activeFingerprint: string, created: string, sealer: Sealer = SYSTEM_SEALER,
): Promise<MergeResult> {
  return oneAtATime(storage, async () => {
    const known = new Set((await everyKey(storage, sealer)).map((k) => k.huella));
    const fresh = keys.filter((k) => !known.has(k.huella));
    const restoredActive = keys.find((k) => k.huella === activeFingerprint);
    const takesActive = (await activeKey(storage, sealer)) === null && restoredActive !== undefined;
    if (takesActive) {
      await setAsideUnopenedActive(storage, sealer);
      await writeActive(storage, restoredActive, sealer);
    }
    const toKeep = takesActive ? keys.filter((k) => k !== restoredActive) : fresh;
    for (const key of [...toKeep].reverse()) await keepEarlier(storage, key, sealer);

    const before = storedBackup(storage);
    const status: BackupStatus = {
      fecha: created !== "" ? created : typeof before.fecha === "string" ? before.fecha : "",
      huellas: [...new Set([...(before.huellas ?? []), ...keys.map((k) => k.huella)])],
    };
    storage.setItem(KEY_BACKUP, JSON.stringify(status));
    return { agregadas: fresh.length, activaCambio: takesActive };
  });
}
