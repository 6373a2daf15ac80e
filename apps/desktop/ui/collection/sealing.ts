// Sealing of private collection keys at rest, with the operating system's
// per-user data protection, reached through a `Sellador`: the desktop side's
// seal_secret and open_secret in the program, a stand-in in tests. A stored
// key of exactly 32 bytes predates sealing; it is read as it is and sealed on
// its next write.
import { openSecret, sealSecret } from "../base/commands";
import { base64ToBytes, bytesToBase64 } from "../base/bytes";
import { KEY_BYTES } from "./collection_code";

export interface Sellador {
  // Rejects with a text when the key cannot be sealed; nothing is then written.
  sellar(clave: Uint8Array): Promise<Uint8Array>;
  // null when the sealed bytes do not open for this user.
  abrir(sellado: Uint8Array): Promise<Uint8Array | null>;
}

export const SELLO_FALLIDO = "No se pudo proteger la clave privada de recolección";

// The user's protection on this computer, through the desktop side. Its
// failure texts never carry the key.
export const SELLADOR_DEL_SISTEMA: Sellador = {
  async sellar(clave) {
    let sealed: Uint8Array | null;
    try {
      sealed = base64ToBytes(await sealSecret(bytesToBase64(clave)));
    } catch (e) {
      throw new Error(`${SELLO_FALLIDO}: ${typeof e === "string" ? e : e instanceof Error ? e.message : String(e)}`);
    }
    if (sealed === null) throw new Error(`${SELLO_FALLIDO}.`);
    return sealed;
  },
  async abrir(sellado) {
    try {
      return base64ToBytes(await openSecret(bytesToBase64(sellado)));
    } catch {
      return null;
    }
  },
};

// Keeps the plain bytes: only for reading and writing keys stored before sealing.
export const SIN_SELLADO: Sellador = {
  sellar: async (clave) => Uint8Array.from(clave),
  abrir: async () => null,
};

export async function sealPrivateKey(privB64: string, sellador: Sellador): Promise<string> {
  const plain = base64ToBytes(privB64);
  if (plain === null || plain.length !== KEY_BYTES) throw new Error("La clave privada de recolección no es válida.");
  try {
    return bytesToBase64(await sellador.sellar(plain));
  } finally {
    plain.fill(0);
  }
}

// The plain Base64 of a stored private key, or null when it is unusable.
export async function unsealPrivateKey(stored: string, sellador: Sellador): Promise<string | null> {
  const bytes = base64ToBytes(stored);
  if (bytes === null) return null;
  if (bytes.length === KEY_BYTES) return bytesToBase64(bytes);
  let plain: Uint8Array | null;
  try {
    plain = await sellador.abrir(bytes);
  } catch {
    return null;
  }
  if (plain === null || plain.length !== KEY_BYTES) return null;
  const text = bytesToBase64(plain);
  plain.fill(0);
  return text;
}
