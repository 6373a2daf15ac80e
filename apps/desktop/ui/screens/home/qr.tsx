// The pairing payload as a QR code, drawn as SVG from the generator's module
// matrix: error-correction level L, a quiet zone of 2 modules, #0B1B2B on white.
import type { VNode } from "preact";
import { useMemo } from "preact/hooks";
import qrcode from "qrcode-generator";

export const QR_QUIET_MODULES = 2;
export const QR_DARK = "#0B1B2B";
export const QR_LIGHT = "#FFFFFF";

export interface QrMatrix {
  size: number; // modules per side, without the quiet zone
  dark: (row: number, col: number) => boolean;
}

// The generator puts one byte per character code; the text goes in as its UTF-8
// bytes so that a payload with accents decodes to the same text.
function utf8Binary(text: string): string {
  let out = "";
  for (const b of new TextEncoder().encode(text)) out += String.fromCharCode(b);
  return out;
}

export function qrMatrix(text: string): QrMatrix {
  const code = qrcode(0, "L");
  code.addData(utf8Binary(text), "Byte");
  code.make();
  return { size: code.getModuleCount(), dark: (r, c) => code.isDark(r, c) };
}

// One path of unit squares, in module units, offset by the quiet zone.
export function qrPath(m: QrMatrix): string {
  const parts: string[] = [];
  for (let r = 0; r < m.size; r++) {
    for (let c = 0; c < m.size; c++) {
      if (m.dark(r, c)) parts.push(`M${c + QR_QUIET_MODULES} ${r + QR_QUIET_MODULES}h1v1h-1z`);
    }
  }
  return parts.join("");
}

export function QrCode({ text, px = 248 }: { text: string; px?: number }): VNode {
  const { side, path } = useMemo(() => {
    const m = qrMatrix(text);
    return { side: m.size + 2 * QR_QUIET_MODULES, path: qrPath(m) };
  }, [text]);
  return (
    <svg class="qr" width={px} height={px} viewBox={`0 0 ${side} ${side}`} shape-rendering="crispEdges"
      role="img" aria-label="Código QR de vinculación">
      <rect width={side} height={side} fill={QR_LIGHT} />
      <path d={path} fill={QR_DARK} />
    </svg>
  );
}
