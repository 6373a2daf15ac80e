import { parseJson } from "./format";
// The page's one codec of byte texts: strict Base64 (RFC 4648, standard
// alphabet), base64url without padding, lower-case hex and UTF-8 (lossy when read).

// Base64 of the bytes (standard alphabet, padded), written through a table
// straight into a buffer of character codes and read out once: no binary text
// is built on the way, so a workbook of megabytes costs a few milliseconds.
const BASE64_ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const BASE64_CODES = Uint8Array.from(BASE64_ALPHABET, (c) => c.charCodeAt(0));
const PAD = 61; // "="
const ascii = new TextDecoder();

// The engine's own encoder where it has one (same text, several times faster
// on a large workbook); else the table below.
type NativeBase64 = { toBase64?: () => string };

export function bytesToBase64(bytes: Uint8Array): string {
  const native = (bytes as NativeBase64).toBase64;
  if (typeof native === "function") return native.call(bytes);
  return tableBase64(bytes);
}

export function tableBase64(bytes: Uint8Array): string {
  const n = bytes.length;
  const out = new Uint8Array(Math.ceil(n / 3) * 4);
  const t = BASE64_CODES;
  let o = 0;
  let i = 0;
  for (const whole = n - (n % 3); i < whole; i += 3) {
    const v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out[o++] = t[v >>> 18];
    out[o++] = t[(v >>> 12) & 63];
    out[o++] = t[(v >>> 6) & 63];
    out[o++] = t[v & 63];
  }
  if (n - i === 1) {
    const v = bytes[i] << 16;
    out[o++] = t[v >>> 18];
    out[o++] = t[(v >>> 12) & 63];
    out[o++] = PAD;
    out[o++] = PAD;
  } else if (n - i === 2) {
    const v = (bytes[i] << 16) | (bytes[i + 1] << 8);
    out[o++] = t[v >>> 18];
    out[o++] = t[(v >>> 12) & 63];
    out[o++] = t[(v >>> 6) & 63];
    out[o++] = PAD;
  }
  return ascii.decode(out);
}

const BASE64_BODY = /^[A-Za-z0-9+/]*$/;

// Padding is optional; any other character outside the alphabet, white space
// included, makes the text unreadable (null).
export function base64ToBytes(text: string): Uint8Array | null {
  let body = text;
  let padding = 0;
  while (padding < 2 && body.endsWith("=")) {
    body = body.slice(0, -1);
    padding += 1;
  }
  if (!BASE64_BODY.test(body) || body.length % 4 === 1) return null;
  if (padding > 0 && (body.length + padding) % 4 !== 0) return null;
  const padded = body + "=".repeat((4 - (body.length % 4)) % 4);
  let binary: string;
  try {
    binary = atob(padded);
  } catch {
    return null;
  }
  const out = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) out[i] = binary.charCodeAt(i);
  return out;
}

export function bytesToBase64url(bytes: Uint8Array): string {
  return bytesToBase64(bytes).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

// A lone trailing character carries fewer than 8 bits and is dropped.
export function base64urlToBytes(text: string): Uint8Array | null {
  const body = text.length % 4 === 1 ? text.slice(0, -1) : text;
  return base64ToBytes(body.replace(/-/g, "+").replace(/_/g, "/"));
}

export function toHex(bytes: Uint8Array): string {
  let out = "";
  for (const b of bytes) out += b.toString(16).padStart(2, "0");
  return out;
}

const encoder = new TextEncoder();
const decoder = new TextDecoder("utf-8", { fatal: false, ignoreBOM: true });

export function utf8(text: string): Uint8Array {
  return encoder.encode(text);
}

// Invalid sequences become U+FFFD, so this never fails.
export function fromUtf8(bytes: Uint8Array): string {
  return decoder.decode(bytes);
}

export function concat(...parts: Uint8Array[]): Uint8Array {
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}

// The legacy forms: prefix, Base64 of a UTF-8 JSON text (white space allowed
// inside), ":END". null when no such block stands in the text; otherwise the
// block's JSON value (which may itself be null), undefined when it is no JSON.
export function legacyBlock(text: string, prefix: string): { json: unknown } | null {
  const found = new RegExp(prefix + "([A-Za-z0-9+/=\\s]*?):END").exec(text);
  if (found === null) return null;
  const raw = base64ToBytes(found[1].replace(/\s+/g, ""));
  return { json: raw === null ? undefined : parseJson(fromUtf8(raw)) };
}

// The v of a legacy block's JSON object; content that is no object (an array, a number,
// a text) has none, and so is read as of another version.
export function legacyVersion(json: unknown): unknown {
  return json !== null && typeof json === "object" && !Array.isArray(json) ? (json as { v?: unknown }).v : undefined;
}
