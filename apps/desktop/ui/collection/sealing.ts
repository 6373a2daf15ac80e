// Sealing of private collection keys at rest, with the operating system's
// per-user data protection, reached through a `Sealer`: the desktop side's
// seal_secret and open_secret in the program, a stand-in in tests. A stored
// key of exactly 32 bytes predates sealing; it is read as it is and sealed on
// its next write.
import { openSecret, sealSecret } from "../base/commands";
import { base64ToBytes, bytesToBase64 } from "../base/bytes";
import { KEY_BYTES } from "./collection_code";

export interface Sealer {
  // Rejects with a text when the key cannot be sealed; nothing is then written.
  sellar(key: Uint8Array): Promise<Uint8Array>;
  // null when the sealed bytes do not open for this user.
  abrir(sealed: Uint8Array): Promise<Uint8Array | null>;
}

export const SEAL_FAILED = "No se pudo proteger la clave privada de recolección";

// The user's protection on this computer, through the desktop side. Its
// failure texts never carry the key.
export const SYSTEM_SEALER: Sealer = {
  async sellar(key) {
    let sealed: Uint8Array | null;
    try {
      sealed = base64ToBytes(await sealSecret(bytesToBase64(key)));
    } catch (e) {
      throw new Error(`${SEAL_FAILED}: ${typeof e === "string" ? e : e instanceof Error ? e.message : String(e)}`);
    }
    if (sealed === null) throw new Error(`${SEAL_FAILED}.`);
    return sealed;
  },
  async abrir(sealed) {
    try {
      return base64ToBytes(await openSecret(bytesToBase64(sealed)));
    } catch {
      return null;
    }
  },
};

// Keeps the plain bytes: only for reading and writing keys stored before sealing.
export const NO_SEALER: Sealer = {
  sellar: async (key) => Uint8Array.from(key),
  abrir: async () => null,
};

export async function sealPrivateKey(privB64: string, sealer: Sealer): Promise<string> {
  const plain = base64ToBytes(privB64);
  if (plain === null || plain.length !== KEY_BYTES) throw new Error("La clave privada de recolección no es válida.");
  try {
    return bytesToBase64(await sealer.sellar(plain));
  } finally {
    plain.fill(0);
  }
}

// The plain Base64 of a stored private key, or null when it is unusable.
export async function unsealPrivateKey(stored: string, sealer: Sealer): Promise<string | null> {
  const bytes = base64ToBytes(stored);
  if (bytes === null) return null;
  if (bytes.length === KEY_BYTES) return bytesToBase64(bytes);
  let plain: Uint8Array | null;
  try {
    plain = await sealer.abrir(bytes);
  } catch {
    return null;
  }
  if (plain === null || plain.length !== KEY_BYTES) return null;
  const text = bytesToBase64(plain);
  plain.fill(0);
  return text;
}
