// The code text: a 64-character alphabet safe to paste into chats and mail,
// read loosely so that wrapped or spaced copies still decode.
export const CODE_ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-.";

const SKIPPED = new Set([" ", "\n", "\r", "\t", "\u00a0"]);

export function encodeCodeText(bytes: Uint8Array): string {
  let out = "";
  let bits = 0;
  let held = 0;
  for (const b of bytes) {
    held = (held << 8) | b;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += CODE_ALPHABET[(held >> bits) & 63];
    }
    held &= (1 << bits) - 1;
  }
  if (bits > 0) out += CODE_ALPHABET[(held << (6 - bits)) & 63];
  return out;
}

// Reads from `start` until a character that is neither in the alphabet nor
// skipped white space; bits short of a whole byte at the end are dropped.
export function decodeCodeText(text: string, start: number): Uint8Array {
  const out: number[] = [];
  let bits = 0;
  let held = 0;
  for (let i = start; i < text.length; i += 1) {
    const ch = text[i];
    if (SKIPPED.has(ch)) continue;
    const value = CODE_ALPHABET.indexOf(ch);
    if (value < 0) break;
    held = ((held << 6) | value) & 0xfff;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push((held >> bits) & 0xff);
    }
  }
  return Uint8Array.from(out);
}

export const CLEAN_NAME_MAX = 80;

export function cleanName(name: string): string {
  return name.replace(/\p{White_Space}+/gu, " ").replace(/^ | $/g, "").slice(0, CLEAN_NAME_MAX);
}
