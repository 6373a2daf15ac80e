// What the collection screen says and allows, worked out from the key store's
// state and the outcomes of backup and restore, apart from the component.
import { ErrorRespaldo, MIN_PASSWORD } from "../../collection/backup";
import type { BackupState, MergeResult } from "../../collection/key_store";
import { errorText, isoTimeMs } from "../../base/format";

export const BACKUP_FILE_PREFIX = "ZUNDA-respaldo-claves-";
export const BACKUP_FILE_EXTENSION = ".zuzazado";
export const MAX_BACKUP_FILE_BYTES = 1_000_000;

export const COLLECTION_TEXTS = {
  noCoinciden: "Las dos contraseñas no coinciden.",
  sinRespaldo: "Tus claves actuales todavía no tienen respaldo.",
  archivoGrande: "Ese archivo es demasiado grande para ser un respaldo de claves.",
  yaCargado: "Ese respaldo ya estaba cargado: no cambió nada.",
  rotada: "Listo: tienes un código nuevo. Los paquetes que te enviaron con el código anterior se siguen abriendo. Entrega el código nuevo y haz un respaldo nuevo.",
  copiado: "Código copiado. Envíaselo a quienes te mandarán facturas.",
  noCopiado: "No se pudo copiar. Selecciona el texto y cópialo a mano.",
  abriendo: "Abriendo tus claves…",
} as const;

export interface Message {
  texto: string;
  error: boolean;
}

// The file takes the UTC date of the backup's own time, as the time is written.
export function backupFileName(created: string): string {
  return BACKUP_FILE_PREFIX + created.slice(0, 10) + BACKUP_FILE_EXTENSION;
}

export function canSaveBackup(password: string, repeated: string): boolean {
  return password.length >= MIN_PASSWORD && repeated !== "";
}

export function canRestore(chosen: { text: string } | null, password: string): boolean {
  return chosen !== null && password !== "";
}

function backupDateTime(iso: string | null): string {
  const time = isoTimeMs(iso);
  return time === null ? "—" : new Date(time).toLocaleString("es-CO");
}

export function backupLine(state: BackupState, earlier: number): string {
  // es-CO times end in "p. m.": that period closes the sentence too.
  const when = backupDateTime(state.ultimo).replace(/\.$/, "");
  return `Último respaldo: ${when}. Claves guardadas: ${state.total} (anteriores: ${earlier}).`;
}

export function savedText(path: string): string {
  return `Respaldo guardado en: ${path}. Cópialo a un lugar fuera de este computador (USB o tu nube personal). Sin la contraseña no se puede abrir, y nadie puede recuperarla.`;
}

export function restoredText({ agregadas, activaCambio }: MergeResult): string {
  if (agregadas === 0) return COLLECTION_TEXTS.yaCargado;
  const s = agregadas === 1 ? "" : "s";
  const tail = activaCambio
    ? "Vuelves a tener tu código de antes."
    : "Tu código actual no cambió; las claves del respaldo sirven para abrir lo que ya te enviaron con ellas.";
  return `Respaldo restaurado: ${agregadas} clave${s} añadida${s}. ${tail}`;
}

function failure(prefix: string, e: unknown): Message {
  return { texto: e instanceof ErrorRespaldo ? e.message : prefix + errorText(e), error: true };
}

export const backupFailure = (e: unknown): Message => failure("No se pudo crear el respaldo: ", e);
export const restoreFailure = (e: unknown): Message => failure("No se pudo restaurar: ", e);
