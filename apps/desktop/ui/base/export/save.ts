// Saving a report to the Downloads folder and telling the user where it went.
// The command may rename the file to make it safe and unique, so the notice
// shows the name it answered with, never the one asked for.
import { avisar, save_download } from "../commands";
import { today_local } from "../format";

export function report_file_name(kind: string, today: string = today_local()): string {
  return `ZUNDA_${kind}_${today}.xlsx`;
}

function lastComponent(path: string): string {
  const parts = path.split(/[\\/]/);
  return parts[parts.length - 1];
}

const errorText = (e: unknown): string => (typeof e === "string" ? e : e instanceof Error ? e.message : String(e));

// Never rejects: the outcome is the notice.
export async function save_with_notice(name: string, bytes: Uint8Array, word = "Archivo"): Promise<void> {
  let path: string;
  try {
    path = await save_download(name, bytes);
  } catch (e) {
    avisar({ texto: `No se pudo guardar: ${errorText(e)}`, error: true });
    return;
  }
  avisar({ texto: `${word} guardado en Descargas: ${lastComponent(path)}`, ruta: path });
}

export function save_excel(name: string, bytes: Uint8Array): Promise<void> {
  return save_with_notice(name, bytes, "Excel");
}
