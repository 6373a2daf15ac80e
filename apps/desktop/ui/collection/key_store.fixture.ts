// Test doubles of the key store's surroundings: a local storage kept in memory
// and a sealer that really encrypts, so that tests see what lands at rest.
import { xchacha20poly1305 } from "@noble/ciphers/chacha.js";
import { randomBytes } from "@noble/hashes/utils.js";
import { concat } from "../base/bytes";
import type { KeyStorage } from "./key_store";
import type { Sealer } from "./sealing";

export class MemoryStorage implements KeyStorage {
  readonly entries = new Map<string, string>();
  writes = 0;

  getItem(key: string): string | null {
    return this.entries.get(key) ?? null;
  }

  setItem(key: string, value: string): void {
    this.writes += 1;
    this.entries.set(key, value);
  }

  json(key: string): unknown {
    const text = this.entries.get(key);
    return text === undefined ? undefined : JSON.parse(text);
  }
}

export function testSealer(secret: Uint8Array = new Uint8Array(32).fill(3)): Sealer {
  return {
    sellar: async (key) => {
      const nonce = randomBytes(24);
      return concat(nonce, xchacha20poly1305(secret, nonce).encrypt(key));
    },
    abrir: async (sealed) => {
      if (sealed.length < 24 + 16) return null;
      try {
        return xchacha20poly1305(secret, sealed.subarray(0, 24)).decrypt(sealed.subarray(24));
      } catch {
        return null;
      }
    },
  };
}
