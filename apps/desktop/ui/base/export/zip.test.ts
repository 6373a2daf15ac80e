import { unzipSync } from "fflate";
import { describe, expect, it } from "vitest";
import { crc32, zipStored } from "./zip";

describe("zipStored", () => {
  it("computes the ZIP CRC-32", () => {
    expect(crc32(new TextEncoder().encode("123456789"))).toBe(0xcbf43926);
    expect(crc32(new Uint8Array())).toBe(0);
  });

  it("writes the DOS time and date of the local clock and UTF-8 names", () => {
    const bytes = zipStored([{ nombre: "ñ.txt", datos: new Uint8Array([1, 2]) }], new Date(2026, 4, 10, 13, 45, 31));
    const view = new DataView(bytes.buffer);
    expect(view.getUint16(10, true)).toBe(13 * 2048 + 45 * 32 + 15);
    expect(view.getUint16(12, true)).toBe(46 * 512 + 5 * 32 + 10);
    expect(bytes.length).toBe(30 + 6 + 2 + 46 + 6 + 22);
    expect(Object.keys(unzipSync(bytes))).toEqual(["ñ.txt"]);
  });
});
