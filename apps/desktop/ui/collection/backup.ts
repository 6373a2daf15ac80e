// The key backup: every collection key encrypted under a password the user
// chooses, as one line of text saved to a file. The password is stretched with
// scrypt; the header and salt are bound as associated data, so any change to
// them reads as a wrong password.
import { xchacha20poly1305 } from "@noble/ciphers/chacha.js";
import { scrypt } from "@noble/hashes/scrypt.js";
import { randomBytes } from "@noble/hashes/utils.js";
import { isPlainObject } from "../rules";
import { parseJson } from "../base/format";
import { base64urlToBytes, bytesToBase64url, concat, fromUtf8, utf8 } from "../base/bytes";
import {
  buildCollectionCode, fingerprint, publicKeyB64, readCollectionCode, type CollectionKey,
} from "./collection_code";
import { allKeys, loadActiveKey, mergeRestoredKeys, type KeyStorage, type MergeResult } from "./key_store";
import { BACKUP_AD_LABEL } from "./labels";
import { ReasonedError } from "./package_error";
import { SYSTEM_SEALER, type Sealer } from "./sealing";

export const BACKUP_PREFIX = "DEDIZORO1.";
export const BACKUP_VERSION = 1;
export const DEFAULT_LOG_N = 16;
export const BACKUP_R = 8;
export const BACKUP_P = 1;
export const MIN_PASSWORD = 12;
export const MAX_BACKUP_KEYS = 50;
export const MIN_RECORD = 60;
export const MAX_SCRYPT_MEMORY = 2 ** 31;
export const MIN_LOG_N = 10;
const HEADER = 4;
const SALT = 16;
const NONCE = 24;

export type BackupReason = "sin-claves" | "contenido" | "contrasena-corta" | "formato" | "version" | "contrasena";

export class ErrorRespaldo extends ReasonedError<BackupReason> {
  override readonly name = "ErrorRespaldo";
}

export const BACKUP_MESSAGES = {
  sinClaves: "No hay claves que respaldar. Crea primero tu código de recopilación.",
  activaAusente: "La clave activa no está entre las claves a respaldar.",
  contrasenaCorta: "La contraseña debe tener al menos 12 caracteres.",
  noEsRespaldo: "Ese archivo no es un respaldo de claves de ZUNDA.",
  incompleto: "El respaldo está incompleto o dañado.",
  version: "El respaldo es de una versión que esta app no entiende. Actualiza ZUNDA.",
  parametros: "El respaldo está dañado (parámetros inválidos).",
  contrasena: "La contraseña no es correcta, o el archivo está dañado o fue modificado.",
  contenido: "El contenido del respaldo no es válido.",
  claveInvalida: "Una de las claves del respaldo no es válida.",
  sinActiva: "El respaldo no indica una clave activa válida.",
  costo: `No se escribió el respaldo: su costo de derivación (logN) debe ser un entero de ${MIN_LOG_N} a ${DEFAULT_LOG_N}.`,
} as const;

export const VERIFICATION_FAILED = "La verificación del respaldo falló; no se usó.";

// What the backup encrypts, written as JSON with its keys in this order.
export interface BackupContent {
  v: 1;
  creado: string;
  activa: string;
  claves: { nombre: string; privB64: string }[];
}

export interface RestoredBackup {
  claves: CollectionKey[];
  activaHuella: string;
  creado: string;
}

// The reader derives nothing costlier than what this program writes (64 MiB and
// about a second): the derivation holds the page's thread, and a crafted header
// could otherwise ask for up to 2 GiB. The writer keeps to the same bounds, so
// every backup it writes reads back.
function parametersReadable(logN: number, r: number, p: number): boolean {
  return Number.isInteger(logN) && logN >= MIN_LOG_N && logN <= DEFAULT_LOG_N
    && Number.isInteger(r) && r >= 1 && r <= BACKUP_R
    && Number.isInteger(p) && p >= 1 && p <= BACKUP_P;
}

// Both sides normalise, so a password typed in another Unicode form still opens.
function passwordBytes(password: string): Uint8Array {
  return utf8(password.normalize("NFKC"));
}

// null when the parameters ask for more memory than the bound allows.
function deriveKey(password: string, salt: Uint8Array, logN: number, r: number, p: number): Uint8Array | null {
  const N = 2 ** logN;
  const memory = 128 * r * (N + p);
  if (memory > MAX_SCRYPT_MEMORY) return null;
  const secret = passwordBytes(password);
  try {
    return scrypt(secret, salt, { N, r, p, dkLen: 32, maxmem: memory + 128 * r });
  } catch {
    return null;
  } finally {
    secret.fill(0);
  }
}

function associatedData(header: Uint8Array, salt: Uint8Array): Uint8Array {
  return concat(utf8(BACKUP_AD_LABEL), header, salt);
}

export function writeBackup(
  keys: CollectionKey[], active: string, password: string, created: string, logN: number = DEFAULT_LOG_N,
): string {
  if (keys.length === 0) throw new ErrorRespaldo("sin-claves", BACKUP_MESSAGES.sinClaves);
  if (!keys.some((k) => k.huella === active)) throw new ErrorRespaldo("contenido", BACKUP_MESSAGES.activaAusente);
  if (password.normalize("NFKC").length < MIN_PASSWORD) {
    throw new ErrorRespaldo("contrasena-corta", BACKUP_MESSAGES.contrasenaCorta);
  }
  const content: BackupContent = {
    v: 1,
    creado: created,
    activa: active,
    claves: keys.map((k) => ({ nombre: readCollectionCode(k.codigo).nombre, privB64: k.privB64 })),
  };
  const plaintext = utf8(JSON.stringify(content));
  const text = encryptBackup(plaintext, password, logN);
  plaintext.fill(0);
  return text;
}

// The backup text of any content bytes, with a fresh salt and nonce.
export function encryptBackup(plaintext: Uint8Array, password: string, logN: number = DEFAULT_LOG_N): string {
  if (!parametersReadable(logN, BACKUP_R, BACKUP_P)) throw new ErrorRespaldo("formato", BACKUP_MESSAGES.costo);
  const header = Uint8Array.of(BACKUP_VERSION, logN, BACKUP_R, BACKUP_P);
  const salt = randomBytes(SALT);
  const nonce = randomBytes(NONCE);
  const key = deriveKey(password, salt, logN, BACKUP_R, BACKUP_P);
  if (key === null) throw new ErrorRespaldo("formato", BACKUP_MESSAGES.costo);
  const ciphertext = xchacha20poly1305(key, nonce, associatedData(header, salt)).encrypt(plaintext);
  key.fill(0);
  return BACKUP_PREFIX + bytesToBase64url(concat(header, salt, nonce, ciphertext));
}

function backupRecord(text: string): Uint8Array {
  const at = text.indexOf(BACKUP_PREFIX);
  if (at < 0) throw new ErrorRespaldo("formato", BACKUP_MESSAGES.noEsRespaldo);
  const run = /^\s*([A-Za-z0-9_-]*)/.exec(text.slice(at + BACKUP_PREFIX.length));
  const record = run === null ? null : base64urlToBytes(run[1]);
  if (record === null || record.length < MIN_RECORD) throw new ErrorRespaldo("formato", BACKUP_MESSAGES.incompleto);
  return record;
}

function openedContent(record: Uint8Array, password: string): unknown {
  const [version, logN, r, p] = record;
  if (version !== BACKUP_VERSION) throw new ErrorRespaldo("version", BACKUP_MESSAGES.version);
  if (!parametersReadable(logN, r, p)) {
    throw new ErrorRespaldo("formato", BACKUP_MESSAGES.parametros);
  }
  const header = record.subarray(0, HEADER);
  const salt = record.subarray(HEADER, HEADER + SALT);
  const nonce = record.subarray(HEADER + SALT, HEADER + SALT + NONCE);
  const key = deriveKey(password, salt, logN, r, p);
  let plaintext: Uint8Array;
  try {
    if (key === null) throw new Error("refused");
    plaintext = xchacha20poly1305(key, nonce, associatedData(header, salt)).decrypt(record.subarray(HEADER + SALT + NONCE));
  } catch {
    throw new ErrorRespaldo("contrasena", BACKUP_MESSAGES.contrasena);
  } finally {
    key?.fill(0);
  }
  const parsed = parseJson(fromUtf8(plaintext));
  plaintext.fill(0);
  return parsed;
}

export function readBackup(text: string, password: string): RestoredBackup {
  const content = openedContent(backupRecord(text), password);
  const invalid = () => new ErrorRespaldo("contenido", BACKUP_MESSAGES.contenido);
  if (!isPlainObject(content) || content.v !== 1 || typeof content.activa !== "string") throw invalid();
  const entries = content.claves;
  if (!Array.isArray(entries) || entries.length === 0 || entries.length > MAX_BACKUP_KEYS) throw invalid();
  const keys: CollectionKey[] = [];
  for (const entry of entries) {
    if (!isPlainObject(entry) || typeof entry.privB64 !== "string" || typeof entry.nombre !== "string") throw invalid();
    const pubB64 = publicKeyB64(entry.privB64);
    if (pubB64 === null) throw new ErrorRespaldo("contenido", BACKUP_MESSAGES.claveInvalida);
    const keyFingerprint = fingerprint(pubB64);
    if (keys.some((k) => k.huella === keyFingerprint)) continue;
    keys.push({ privB64: entry.privB64, pubB64, huella: keyFingerprint, codigo: buildCollectionCode(entry.nombre, pubB64) });
  }
  const active = content.activa;
  if (!keys.some((k) => k.huella === active)) throw new ErrorRespaldo("contenido", BACKUP_MESSAGES.sinActiva);
  return { claves: keys, activaHuella: active, creado: typeof content.creado === "string" ? content.creado : "" };
}

// The caller saves the text and then records it with markBackedUp.
export async function makeVerifiedBackup(
  storage: KeyStorage, password: string, created: string, sealer: Sealer = SYSTEM_SEALER,
): Promise<string> {
  const active = await loadActiveKey(storage, sealer);
  const keys = active === null ? [] : await allKeys(storage, sealer);
  const text = writeBackup(keys, active?.huella ?? "", password, created, DEFAULT_LOG_N);
  const back = readBackup(text, password);
  const restored = new Set(back.claves.map((k) => k.privB64));
  if (back.claves.length !== keys.length || keys.some((k) => !restored.has(k.privB64))) {
    throw new Error(VERIFICATION_FAILED);
  }
  return text;
}

// A backup that does not read changes nothing in the store.
export async function restoreBackup(
  storage: KeyStorage, text: string, password: string, sealer: Sealer = SYSTEM_SEALER,
): Promise<MergeResult> {
  const { claves, activaHuella, creado } = readBackup(text, password);
  return mergeRestoredKeys(storage, claves, activaHuella, creado, sealer);
}
