// Saving a report to the Downloads folder and telling the user where it went.
// The command may rename the file to make it safe and unique, so the notice
// shows the name it answered with, never the one asked for.
import { showNotice, saveDownload } from "../commands";
import { errorText, todayLocal } from "../format";
import { buildWorkbook, type SheetSpec } from "./xlsx";

export function reportFileName(kind: string, today: string = todayLocal()): string {
  return `ZUNDA_${kind}_${today}.xlsx`;
}

function lastComponent(path: string): string {
  const parts = path.split(/[\\/]/);
  return parts[parts.length - 1];
}


// Never rejects: the outcome is the notice.
export async function saveWithNotice(name: string, bytes: Uint8Array, word = "Archivo"): Promise<void> {
  let path: string;
  try {
    path = await saveDownload(name, bytes);
  } catch (e) {
    showNotice({ texto: `No se pudo guardar: ${errorText(e)}`, error: true });
    return;
  }
  showNotice({ texto: `${word} guardado en Descargas: ${lastComponent(path)}`, ruta: path });
}

export function saveExcel(name: string, bytes: Uint8Array): Promise<void> {
  return saveWithNotice(name, bytes, "Excel");
}

// Never rejects: a file that cannot be built ends in the same notice as a failed save.
export async function buildAndSave(name: string, build: () => Uint8Array, word = "Archivo"): Promise<void> {
  let bytes: Uint8Array;
  try {
    bytes = build();
  } catch (e) {
    showNotice({ texto: `No se pudo guardar: ${errorText(e)}`, error: true });
    return;
  }
  await saveWithNotice(name, bytes, word);
}

// A workbook saved under the "Excel" notice; sheets that cannot be built end in
// the same notice as a failed save.
export function saveWorkbook(name: string, sheets: () => readonly SheetSpec[]): Promise<void> {
  return buildAndSave(name, () => buildWorkbook(sheets()), "Excel");
}
