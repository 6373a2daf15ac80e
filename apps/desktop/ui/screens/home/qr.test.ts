import { describe, expect, it } from "vitest";
import { QR_QUIET_MODULES, qrMatrix, qrPath } from "./qr";

describe("QR drawing", () => {
  it("draws every dark module once, shifted by the quiet zone", () => {
    const m = qrMatrix('{"v":1,"host":"192.168.1.20","port":40123}');
    let dark = 0;
    for (let r = 0; r < m.size; r++) for (let c = 0; c < m.size; c++) if (m.dark(r, c)) dark++;
    const path = qrPath(m);
    expect(path.match(/M/g)).toHaveLength(dark);
    // The top-left finder pattern starts at the quiet zone's edge.
    expect(m.dark(0, 0)).toBe(true);
    expect(path.startsWith(`M${QR_QUIET_MODULES} ${QR_QUIET_MODULES}h1v1h-1z`)).toBe(true);
  });

  it("encodes the text as UTF-8 bytes, so accents take more room than ASCII", () => {
    // 120 two-byte characters do not fit the smallest symbol that holds 120 ASCII characters.
    expect(qrMatrix("ñ".repeat(120)).size).toBeGreaterThan(qrMatrix("n".repeat(120)).size);
  });
});
