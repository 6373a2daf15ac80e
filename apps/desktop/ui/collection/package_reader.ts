// Opens an invoice package addressed to one collection key: size and recipient
// first, then the sender's signature, and only then the decryption.
import { ed25519, x25519 } from "@noble/curves/ed25519.js";
import { xchacha20poly1305 } from "@noble/ciphers/chacha.js";
import { hkdf } from "@noble/hashes/hkdf.js";
import { sha256 } from "@noble/hashes/sha2.js";
import { isPlainObject } from "../rules";
import { parseJson } from "../base/format";
import { base64ToBytes, bytesToBase64, concat, fromUtf8, legacyBlock, legacyVersion, toHex, utf8 } from "../base/bytes";
import { decodeCodeText } from "./code_text";
import { fingerprint, keyBytes } from "./collection_code";
import {
  PACKAGE1_INFO_LABEL, PACKAGE1_SALT_LABEL, PACKAGE1_SIG_LABEL,
  PACKAGE2_INFO_LABEL, PACKAGE2_SALT_LABEL, PACKAGE2_SIG_LABEL,
} from "./labels";
import { INVALID_PRIVATE_KEY, ErrorPaquete, PACKAGE_MESSAGES } from "./package_error";

export const PACKAGE_PREFIX = "VEZODEVE2";
export const LEGACY_PACKAGE_PREFIX = "ZUNDAPKG1:";
export const PACKAGE_VERSION = 2;
export const MAX_TEXT_CHARS = 800_000;
export const MAX_CIPHERTEXT = 400_000;
export const MAX_INVOICES = 50;
export const HEADER_BYTES = 165;

// The sender's fields other than facturas are passed on unchecked.
export interface PackageContent {
  facturas: unknown[];
  remitente?: unknown;
  enviadoEn?: unknown;
  [field: string]: unknown;
}

export interface OpenedPackage extends PackageContent {
  huellaRemitente: string;
  idPaquete: string;
}

export function openPackage(text: string, privB64: string): OpenedPackage {
  if (text.length > MAX_TEXT_CHARS) throw new ErrorPaquete("tamano", PACKAGE_MESSAGES.textoGrande);
  const at = text.indexOf(PACKAGE_PREFIX);
  if (at >= 0) return openCurrent(decodeCodeText(text, at + PACKAGE_PREFIX.length), privB64);
  if (text.includes(LEGACY_PACKAGE_PREFIX)) return openLegacy(text, privB64);
  throw new ErrorPaquete("formato", PACKAGE_MESSAGES.noEsPaquete);
}

interface Recipient {
  priv: Uint8Array;
  pub: Uint8Array;
  pubB64: string;
}

function recipient(privB64: string): Recipient {
  const priv = keyBytes(privB64);
  if (priv === null) throw new Error(INVALID_PRIVATE_KEY);
  const pub = x25519.getPublicKey(priv);
  return { priv, pub, pubB64: bytesToBase64(pub) };
}

// Strict RFC 8032 verification; a key or signature that does not decode is a bad signature.
function signatureHolds(sig: Uint8Array | null, digest: Uint8Array, senderKey: Uint8Array | null): boolean {
  if (sig === null || senderKey === null || sig.length !== 64 || senderKey.length !== 32) return false;
  try {
    return ed25519.verify(sig, digest, senderKey, { zip215: false });
  } catch {
    return false;
  }
}

// The shared secret is wiped as soon as the package key is drawn from it.
function packageKey(priv: Uint8Array, ephemeral: Uint8Array, salt: string, info: Uint8Array): Uint8Array | null {
  let shared: Uint8Array;
  try {
    shared = x25519.getSharedSecret(priv, ephemeral);
  } catch {
    return null;
  }
  if (shared.every((b) => b === 0)) return null;
  const key = hkdf(sha256, shared, sha256(utf8(salt)), info, 32);
  shared.fill(0);
  return key;
}

function decryptContent(key: Uint8Array | null, nonce: Uint8Array | null, ciphertext: Uint8Array | null): unknown {
  if (key === null || nonce === null || ciphertext === null || nonce.length !== 24) return undefined;
  try {
    return parseJson(fromUtf8(xchacha20poly1305(key, nonce).decrypt(ciphertext)));
  } catch {
    return undefined;
  } finally {
    key.fill(0);
  }
}

function checkedContent(parsed: unknown): PackageContent {
  if (parsed === undefined) throw new ErrorPaquete("formato", PACKAGE_MESSAGES.descifrar);
  if (!isPlainObject(parsed) || !Array.isArray(parsed.facturas) || parsed.facturas.length > MAX_INVOICES) {
    throw new ErrorPaquete("formato", PACKAGE_MESSAGES.contenido);
  }
  return parsed as PackageContent;
}

function packageId(signature: Uint8Array): string {
  return toHex(sha256(signature).subarray(0, 12));
}

function openCurrent(bytes: Uint8Array, privB64: string): OpenedPackage {
  if (bytes.length < HEADER_BYTES) throw new ErrorPaquete("formato", PACKAGE_MESSAGES.incompleto);
  if (bytes[0] !== PACKAGE_VERSION) throw new ErrorPaquete("version", PACKAGE_MESSAGES.versionPaquete);
  const to = bytes.subarray(1, 9);
  const ephemeral = bytes.subarray(9, 41);
  const nonce = bytes.subarray(41, 65);
  const senderKey = bytes.subarray(65, 97);
  const signature = bytes.subarray(97, 161);
  const length = new DataView(bytes.buffer, bytes.byteOffset + 161, 4).getUint32(0, false);
  if (length > MAX_CIPHERTEXT) throw new ErrorPaquete("tamano", PACKAGE_MESSAGES.paqueteGrande);
  if (bytes.length < HEADER_BYTES + length) throw new ErrorPaquete("formato", PACKAGE_MESSAGES.incompleto);
  const ciphertext = bytes.subarray(HEADER_BYTES, HEADER_BYTES + length);

  const me = recipient(privB64);
  if (toHex(to) !== fingerprint(me.pubB64)) throw new ErrorPaquete("destinatario", PACKAGE_MESSAGES.destinatario);
  const digest = sha256(concat(utf8(PACKAGE2_SIG_LABEL), to, ephemeral, nonce, ciphertext));
  if (!signatureHolds(signature, digest, senderKey)) throw new ErrorPaquete("firma", PACKAGE_MESSAGES.firma);

  const key = packageKey(me.priv, ephemeral, PACKAGE2_SALT_LABEL, concat(utf8(PACKAGE2_INFO_LABEL), ephemeral, me.pub));
  me.priv.fill(0);
  const content = checkedContent(decryptContent(key, nonce, ciphertext));
  return { ...content, huellaRemitente: fingerprint(bytesToBase64(senderKey)), idPaquete: packageId(signature) };
}

const LEGACY_FIELDS = ["to", "epk", "n", "spk", "sig", "ct"] as const;

function openLegacy(text: string, privB64: string): OpenedPackage {
  const block = legacyBlock(text, LEGACY_PACKAGE_PREFIX);
  if (block === null) throw new ErrorPaquete("formato", PACKAGE_MESSAGES.noEsPaqueteAntiguo);
  const record = block.json;
  // As for a legacy code: only undecodable text or JSON null is damage.
  if (record === undefined || record === null) throw new ErrorPaquete("formato", PACKAGE_MESSAGES.antiguoDanado);
  if (legacyVersion(record) !== 1 || !isPlainObject(record)) throw new ErrorPaquete("version", PACKAGE_MESSAGES.versionPaquete);
  const f: Record<string, string> = {};
  for (const name of LEGACY_FIELDS) {
    const value = record[name];
    if (typeof value !== "string") throw new ErrorPaquete("formato", PACKAGE_MESSAGES.antiguoDanado);
    f[name] = value;
  }

  const me = recipient(privB64);
  if (f.to !== fingerprint(me.pubB64)) throw new ErrorPaquete("destinatario", PACKAGE_MESSAGES.destinatario);
  const digest = sha256(utf8([PACKAGE1_SIG_LABEL + f.to, f.epk, f.n, f.ct].join("|")));
  if (!signatureHolds(base64ToBytes(f.sig), digest, base64ToBytes(f.spk))) {
    throw new ErrorPaquete("firma", PACKAGE_MESSAGES.firma);
  }

  const ephemeral = keyBytes(f.epk);
  const key = ephemeral === null
    ? null
    : packageKey(me.priv, ephemeral, PACKAGE1_SALT_LABEL, utf8(PACKAGE1_INFO_LABEL + f.epk + "|" + me.pubB64));
  me.priv.fill(0);
  const content = checkedContent(decryptContent(key, base64ToBytes(f.n), base64ToBytes(f.ct)));
  return { ...content, huellaRemitente: fingerprint(f.spk), idPaquete: packageId(utf8(f.sig)) };
}
