import { describe, expect, it } from "vitest";
import { bytesToBase64, tableBase64 } from "./bytes";

// Both routes: the engine's encoder where it exists, the table where it does not.
describe.each([["bytesToBase64", bytesToBase64], ["tableBase64", tableBase64]])("Base64 of bytes (%s)", (_, encode) => {
  const bytes = (n: number) => Uint8Array.from({ length: n }, (_, i) => (i * 7 + 3) & 0xff);

  it.each([0, 1, 2, 3, 32_767, 32_768, 32_769, 100_000])("%i bytes encode like one pass over all of them", (n) => {
    const b = bytes(n);
    expect(encode(b)).toBe(btoa(Array.from(b, (c) => String.fromCharCode(c)).join("")));
  });

  it.each([
    [[0], "AA=="], [[0xff, 0xfe], "//4="], [[0, 1, 2], "AAEC"], [[77, 97, 110, 121], "TWFueQ=="],
  ])("%j gives %s (standard alphabet, padded)", (b, text) => {
    expect(encode(Uint8Array.from(b))).toBe(text);
  });
});
