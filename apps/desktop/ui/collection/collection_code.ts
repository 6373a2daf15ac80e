// Collection keys and their codes: the X25519 key pair that packages are
// encrypted for, its fingerprint, and the one-line code a sender pastes.
import { x25519 } from "@noble/curves/ed25519.js";
import { sha256 } from "@noble/hashes/sha2.js";
import { isPlainObject } from "../rules";
import { base64ToBytes, bytesToBase64, concat, fromUtf8, legacyBlock, legacyVersion, toHex, utf8 } from "../base/bytes";
import { cleanName, decodeCodeText, encodeCodeText } from "./code_text";
import { FINGERPRINT_LABEL } from "./labels";
import { ErrorPaquete, PACKAGE_MESSAGES } from "./package_error";

export const CODE_PREFIX = "ZIRUDURU2";
export const LEGACY_CODE_PREFIX = "ZUNDAREC1:";
export const CODE_NAME_MAX = 40;
export const KEY_BYTES = 32;
export const UNNAMED = "Sin nombre";

export interface CollectionKey {
  privB64: string;
  pubB64: string;
  huella: string;
  codigo: string;
}

export interface CollectionCode {
  nombre: string;
  pubB64: string;
  huella: string;
}

// Taken over the Base64 text, not the key bytes: the sending app does the same.
export function fingerprintBytes(pubB64: string): Uint8Array {
  return sha256(concat(utf8(FINGERPRINT_LABEL), utf8(pubB64))).subarray(0, 8);
}

export function fingerprint(pubB64: string): string {
  return toHex(fingerprintBytes(pubB64));
}

// The 32 bytes of a Base64 key text, or null.
export function keyBytes(b64: string): Uint8Array | null {
  const bytes = base64ToBytes(b64);
  return bytes !== null && bytes.length === KEY_BYTES ? bytes : null;
}

// The X25519 public key of a private key text; noble clamps the scalar itself.
export function publicKeyB64(privB64: string): string | null {
  const priv = keyBytes(privB64);
  return priv === null ? null : bytesToBase64(x25519.getPublicKey(priv));
}

export function buildCollectionCode(name: string, pubB64: string): string {
  const pub = keyBytes(pubB64);
  if (pub === null) throw new Error("La clave pública de recolección no es válida.");
  const nameBytes = utf8(cleanName(name).slice(0, CODE_NAME_MAX));
  return CODE_PREFIX + encodeCodeText(concat(Uint8Array.of(nameBytes.length), nameBytes, pub));
}

export function newCollectionKey(name: string): CollectionKey {
  const priv = x25519.utils.randomSecretKey();
  const privB64 = bytesToBase64(priv);
  priv.fill(0);
  const pubB64 = publicKeyB64(privB64) as string;
  return { privB64, pubB64, huella: fingerprint(pubB64), codigo: buildCollectionCode(name, pubB64) };
}

function named(name: string): string {
  const cleaned = cleanName(name);
  return cleaned === "" ? UNNAMED : cleaned;
}

export function readCollectionCode(text: string): CollectionCode {
  const at = text.indexOf(CODE_PREFIX);
  if (at >= 0) {
    const bytes = decodeCodeText(text, at + CODE_PREFIX.length);
    const n = bytes.length > 0 ? bytes[0] : 0;
    if (bytes.length < 1 + n + KEY_BYTES) throw new ErrorPaquete("formato", PACKAGE_MESSAGES.codigoDanado);
    const pubB64 = bytesToBase64(bytes.subarray(1 + n, 1 + n + KEY_BYTES));
    return { nombre: named(fromUtf8(bytes.subarray(1, 1 + n))), pubB64, huella: fingerprint(pubB64) };
  }
  const block = legacyBlock(text, LEGACY_CODE_PREFIX);
  if (block === null) throw new ErrorPaquete("formato", PACKAGE_MESSAGES.noEsCodigo);
  const record = block.json;
  // Undecodable text or JSON null is damage; any other content without a v of 1
  // (an array, a number, a text) is of another version.
  if (record === undefined || record === null) throw new ErrorPaquete("formato", PACKAGE_MESSAGES.codigoDanado);
  if (legacyVersion(record) !== 1 || !isPlainObject(record)) throw new ErrorPaquete("version", PACKAGE_MESSAGES.versionCodigo);
  const k = record.k;
  if (typeof k !== "string" || keyBytes(k) === null) throw new ErrorPaquete("formato", PACKAGE_MESSAGES.codigoDanado);
  return { nombre: named(typeof record.n === "string" ? record.n : ""), pubB64: k, huella: fingerprint(k) };
}
