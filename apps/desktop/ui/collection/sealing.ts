// Sealing of private collection keys at rest. The operating system's per-user
// data protection is reached through a `Sellador`; the page has no route to it
// yet, so SIN_SELLADO stands in and keeps the plain 32 bytes, the form every
// reader still accepts and that a real sealer replaces on the next write.
import { base64ToBytes, bytesToBase64 } from "../base/bytes";
import { KEY_BYTES } from "./collection_code";

export interface Sellador {
  sellar(clave: Uint8Array): Uint8Array;
  // null when the sealed bytes do not open for this user.
  abrir(sellado: Uint8Array): Uint8Array | null;
}

export const SIN_SELLADO: Sellador = {
  sellar: (clave) => Uint8Array.from(clave),
  abrir: () => null,
};

export function sealPrivateKey(privB64: string, sellador: Sellador): string {
  const plain = base64ToBytes(privB64);
  if (plain === null || plain.length !== KEY_BYTES) throw new Error("La clave privada de recolección no es válida.");
  const sealed = sellador.sellar(plain);
  plain.fill(0);
  return bytesToBase64(sealed);
}

// The plain Base64 of a stored private key, or null when it is unusable.
export function unsealPrivateKey(stored: string, sellador: Sellador): string | null {
  const bytes = base64ToBytes(stored);
  if (bytes === null) return null;
  if (bytes.length === KEY_BYTES) return bytesToBase64(bytes);
  let plain: Uint8Array | null;
  try {
    plain = sellador.abrir(bytes);
  } catch {
    return null;
  }
  if (plain === null || plain.length !== KEY_BYTES) return null;
  const text = bytesToBase64(plain);
  plain.fill(0);
  return text;
}
