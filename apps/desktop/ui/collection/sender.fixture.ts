// A stand-in for the sending app, for tests only: the desktop never builds a
// package. Fixed secrets make the packages repeatable.
import { ed25519, x25519 } from "@noble/curves/ed25519.js";
import { xchacha20poly1305 } from "@noble/ciphers/chacha.js";
import { hkdf } from "@noble/hashes/hkdf.js";
import { sha256 } from "@noble/hashes/sha2.js";
import { base64ToBytes, bytesToBase64, concat, utf8 } from "../base/bytes";
import { encodeCodeText } from "./code_text";
import { fingerprint, fingerprintBytes } from "./collection_code";
import {
  PACKAGE1_INFO_LABEL, PACKAGE1_SALT_LABEL, PACKAGE1_SIG_LABEL,
  PACKAGE2_INFO_LABEL, PACKAGE2_SALT_LABEL, PACKAGE2_SIG_LABEL,
} from "./labels";
import { PACKAGE_PREFIX } from "./package_reader";

export const filled = (byte: number, length = 32): Uint8Array => new Uint8Array(length).fill(byte);

export interface SenderKeys {
  signingKey?: Uint8Array;
  ephemeralKey?: Uint8Array;
  nonce?: Uint8Array;
}

const defaults = (s: SenderKeys): Required<SenderKeys> => ({
  signingKey: s.signingKey ?? filled(7),
  ephemeralKey: s.ephemeralKey ?? filled(9),
  nonce: s.nonce ?? filled(5, 24),
});

export function contentBytes(content: unknown): Uint8Array {
  return utf8(JSON.stringify(content));
}

// The binary record of a current package, before the code text.
export function packageRecord(plaintext: Uint8Array, recipientPubB64: string, sender: SenderKeys = {}): Uint8Array {
  const { signingKey, ephemeralKey, nonce } = defaults(sender);
  const recipient = base64ToBytes(recipientPubB64) as Uint8Array;
  const to = fingerprintBytes(recipientPubB64);
  const epk = x25519.getPublicKey(ephemeralKey);
  const shared = x25519.getSharedSecret(ephemeralKey, recipient);
  const key = hkdf(sha256, shared, sha256(utf8(PACKAGE2_SALT_LABEL)), concat(utf8(PACKAGE2_INFO_LABEL), epk, recipient), 32);
  const ciphertext = xchacha20poly1305(key, nonce).encrypt(plaintext);
  return signedRecord(to, epk, nonce, ciphertext, signingKey);
}

export function signedRecord(to: Uint8Array, epk: Uint8Array, nonce: Uint8Array, ciphertext: Uint8Array, signingKey: Uint8Array): Uint8Array {
  const digest = sha256(concat(utf8(PACKAGE2_SIG_LABEL), to, epk, nonce, ciphertext));
  const length = new Uint8Array(4);
  new DataView(length.buffer).setUint32(0, ciphertext.length, false);
  return concat(Uint8Array.of(2), to, epk, nonce, ed25519.getPublicKey(signingKey), ed25519.sign(digest, signingKey), length, ciphertext);
}

export function packageText(record: Uint8Array): string {
  return PACKAGE_PREFIX + encodeCodeText(record);
}

export function buildPackage(content: unknown, recipientPubB64: string, sender: SenderKeys = {}): string {
  return packageText(packageRecord(contentBytes(content), recipientPubB64, sender));
}

export function senderFingerprint(sender: SenderKeys = {}): string {
  return fingerprint(bytesToBase64(ed25519.getPublicKey(defaults(sender).signingKey)));
}

export type LegacyFields = Record<"to" | "epk" | "n" | "spk" | "sig" | "ct", string> & { v: unknown };

export function legacyFields(content: unknown, recipientPubB64: string, sender: SenderKeys = {}): LegacyFields {
  const { signingKey, ephemeralKey, nonce } = defaults(sender);
  const recipient = base64ToBytes(recipientPubB64) as Uint8Array;
  const epk = bytesToBase64(x25519.getPublicKey(ephemeralKey));
  const shared = x25519.getSharedSecret(ephemeralKey, recipient);
  const key = hkdf(sha256, shared, sha256(utf8(PACKAGE1_SALT_LABEL)), utf8(PACKAGE1_INFO_LABEL + epk + "|" + recipientPubB64), 32);
  const to = fingerprint(recipientPubB64);
  const n = bytesToBase64(nonce);
  const ct = bytesToBase64(xchacha20poly1305(key, nonce).encrypt(contentBytes(content)));
  return { v: 1, to, epk, n, spk: bytesToBase64(ed25519.getPublicKey(signingKey)), sig: legacySignature(to, epk, n, ct, signingKey), ct };
}

export function legacySignature(to: string, epk: string, n: string, ct: string, signingKey: Uint8Array = filled(7)): string {
  return bytesToBase64(ed25519.sign(sha256(utf8([PACKAGE1_SIG_LABEL + to, epk, n, ct].join("|"))), signingKey));
}

export function legacyText(fields: unknown): string {
  return "ZUNDAPKG1:" + bytesToBase64(utf8(JSON.stringify(fields))) + ":END";
}
