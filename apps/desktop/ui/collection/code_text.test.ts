import { describe, expect, it } from "vitest";
import { cleanName, decodeCodeText, encodeCodeText } from "./code_text";
import { utf8 } from "../base/bytes";
import * as labels from "./labels";

describe("code text", () => {
  it.each([
    ["abc", utf8("abc"), "YWJj"],
    ["ab", utf8("ab"), "YWI"],
    ["top values", Uint8Array.of(0xfb, 0xff, 0xbf), "-.-."],
    ["nothing", new Uint8Array(0), ""],
  ])("writes %s", (_, bytes, text) => {
    expect(encodeCodeText(bytes)).toBe(text);
    expect(decodeCodeText(text, 0)).toEqual(bytes);
  });

  it("round-trips every byte value", () => {
    const all = Uint8Array.from({ length: 256 }, (_, i) => i);
    for (let n = 0; n <= 5; n += 1) expect(decodeCodeText(encodeCodeText(all.subarray(n)), 0)).toEqual(all.subarray(n));
  });

  it("skips the usual white space and stops at the first foreign character", () => {
    expect(decodeCodeText("xxY W\nJ\r\tj\u00a0", 2)).toEqual(utf8("abc"));
    expect(decodeCodeText("YWJj!YWJj", 0)).toEqual(utf8("abc"));
    expect(decodeCodeText("YWJj+", 0)).toEqual(utf8("abc"));
    expect(decodeCodeText("YWJjY", 0)).toEqual(utf8("abc"));
  });
});

describe("cleanName", () => {
  it.each([
    ["  Tienda \t la\n\r esquina  ", "Tienda la esquina"],
    ["\u3000\u2003", ""],
    ["\u2028a\u0085\u00a0b\ufeff", "a b\ufeff"],
    ["a".repeat(90), "a".repeat(80)],
  ])("cleans %j", (raw, clean) => expect(cleanName(raw)).toBe(clean));
});

describe("labels", () => {
  it("have the lengths the sending app expects and all differ", () => {
    const lengths = {
      FINGERPRINT_LABEL: 13, PACKAGE2_SALT_LABEL: 11, PACKAGE2_INFO_LABEL: 16, PACKAGE2_SIG_LABEL: 16,
      PACKAGE1_SALT_LABEL: 11, PACKAGE1_INFO_LABEL: 14, PACKAGE1_SIG_LABEL: 16, BACKUP_AD_LABEL: 12,
    };
    for (const [name, length] of Object.entries(lengths)) {
      const value = (labels as Record<string, string>)[name];
      expect(/^[\x20-\x7e]+$/.test(value), name).toBe(true);
      expect(value.length, name).toBe(length);
    }
    expect(new Set(Object.values(labels)).size).toBe(8);
  });
});
