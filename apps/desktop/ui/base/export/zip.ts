// The ZIP container of the workbooks: entries stored as they are (no deflate),
// with UTF-8 names, the local clock's DOS time and the central directory after them.
import { utf8 } from "../bytes";

export interface ZipEntry {
  nombre: string;
  datos: Uint8Array;
}

let crcTable: Uint32Array | null = null;

function table(): Uint32Array {
  if (crcTable) return crcTable;
  crcTable = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crcTable[n] = c >>> 0;
  }
  return crcTable;
}

export function crc32(bytes: Uint8Array): number {
  const t = table();
  let c = 0xffffffff;
  for (let i = 0; i < bytes.length; i++) c = t[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

const UTF8_NAME = 0x0800;

// Entries in order, each stored as it is, with the central directory after them.
export function zipStored(entries: readonly ZipEntry[], now: Date = new Date()): Uint8Array {
  const time = now.getHours() * 2048 + now.getMinutes() * 32 + Math.floor(now.getSeconds() / 2);
  const date = Math.max(0, now.getFullYear() - 1980) * 512 + (now.getMonth() + 1) * 32 + now.getDate();
  const names = entries.map((e) => utf8(e.nombre));
  const crcs = entries.map((e) => crc32(e.datos));
  const localSize = entries.reduce((n, e, i) => n + 30 + names[i].length + e.datos.length, 0);
  const centralSize = names.reduce((n, name) => n + 46 + name.length, 0);
  const out = new Uint8Array(localSize + centralSize + 22);
  const view = new DataView(out.buffer);
  let at = 0;
  const u16 = (v: number) => { view.setUint16(at, v, true); at += 2; };
  const u32 = (v: number) => { view.setUint32(at, v >>> 0, true); at += 4; };
  const offsets: number[] = [];

  entries.forEach((e, i) => {
    offsets.push(at);
    u32(0x04034b50); u16(20); u16(UTF8_NAME); u16(0); u16(time); u16(date);
    u32(crcs[i]); u32(e.datos.length); u32(e.datos.length); u16(names[i].length); u16(0);
    out.set(names[i], at); at += names[i].length;
    out.set(e.datos, at); at += e.datos.length;
  });
  entries.forEach((e, i) => {
    u32(0x02014b50); u16(20); u16(20); u16(UTF8_NAME); u16(0); u16(time); u16(date);
    u32(crcs[i]); u32(e.datos.length); u32(e.datos.length); u16(names[i].length);
    u16(0); u16(0); u16(0); u16(0); u32(0); u32(offsets[i]);
    out.set(names[i], at); at += names[i].length;
  });
  u32(0x06054b50); u16(0); u16(0); u16(entries.length); u16(entries.length);
  u32(centralSize); u32(localSize); u16(0);
  return out;
}
