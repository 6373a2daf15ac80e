// The page's only way to the desktop side: one call helper and one wrapper per
// command. The wrappers that change stored data raise "zunda:datos" or
// "zunda:tributario" after the command succeeded and before their promise
// resolves, so listeners reload before the caller goes on. A failed command
// rejects with the desktop side's text unchanged and raises nothing.
import { bytesToBase64 } from "./bytes";
import { invoke, type InvokeArgs } from "./transport";
import type {
  LanInterface, PairingStatus, ReceivedItem, SyncStatus, TaxHistoryRow,
} from "./replies";

export const DATA_EVENT = "zunda:datos";
export const TAX_HISTORY_EVENT = "zunda:tributario";
export const NOTICE_EVENT = "zunda:aviso";

// The detail of "zunda:aviso". ruta is given only for a file saved successfully.
export interface Notice {
  texto: string;
  error?: boolean;
  ruta?: string;
}

declare global {
  interface WindowEventMap {
    "zunda:datos": Event;
    "zunda:tributario": Event;
    "zunda:aviso": CustomEvent<Notice>;
  }
}

export function invocar<T>(cmd: string, args: InvokeArgs = {}): Promise<T> {
  return invoke<T>(cmd, args);
}

function raise(name: typeof DATA_EVENT | typeof TAX_HISTORY_EVENT): void {
  if (typeof window !== "undefined") window.dispatchEvent(new Event(name));
}

// Shows a notice through the shell's notice area.
export function showNotice(notice: Notice): void {
  if (typeof window !== "undefined") window.dispatchEvent(new CustomEvent<Notice>(NOTICE_EVENT, { detail: notice }));
}

async function thenRaise<T>(name: typeof DATA_EVENT | typeof TAX_HISTORY_EVENT, call: Promise<T>): Promise<T> {
  const reply = await call;
  raise(name);
  return reply;
}

// A record that cannot become JSON text (a cycle, a bigint) fails here, before
// any command is sent; the text is the one callers put after "No se pudo guardar: ".
function jsonText(value: unknown, what: string): string {
  let text: string | undefined;
  try {
    text = JSON.stringify(value);
  } catch {
    text = undefined;
  }
  if (typeof text !== "string") throw `${what} no se puede escribir como JSON`;
  return text;
}

export function appVersion(): Promise<string> {
  return invocar<string>("app_version");
}

export function syncStatus(): Promise<SyncStatus> {
  return invocar<SyncStatus>("sync_status");
}

// Always forgets every paired phone; the argument is ignored.
export function forgetPhone(_deviceId?: unknown): Promise<number> {
  return thenRaise(DATA_EVENT, invocar<number>("forget_phone", { deviceId: null }));
}

export function stopPairing(): Promise<null> {
  return invocar<null>("stop_pairing");
}

export function startPairing(host: string): Promise<string> {
  return invocar<string>("start_pairing", { host });
}

export function listReceived(limit = 100): Promise<ReceivedItem[]> {
  return invocar<ReceivedItem[]>("list_received", { limit });
}

export async function saveDownload(name: string, bytes: Uint8Array): Promise<string> {
  return invocar<string>("save_download", { name, dataB64: bytesToBase64(bytes) });
}

export function pairingStatus(): Promise<PairingStatus | null> {
  return invocar<PairingStatus | null>("pairing_status");
}

export async function saveLocalItem(payloadType: string, payload: object, push: boolean): Promise<string> {
  const payloadJson = jsonText(payload, "el registro");
  return thenRaise(DATA_EVENT, invocar<string>("save_local_item", { payloadType, payloadJson, push }));
}

export function pendingToPhone(): Promise<number> {
  return invocar<number>("pending_to_phone");
}

export function revealInFolder(path: string): Promise<null> {
  return invocar<null>("reveal_in_folder", { path });
}

export const TAX_HISTORY_LIMIT = 20_000;

export function listTaxHistory(): Promise<TaxHistoryRow[]> {
  return invocar<TaxHistoryRow[]>("list_tax_history", { limit: TAX_HISTORY_LIMIT });
}

// Resolves false when the id was already stored; "zunda:tributario" is raised either way.
export async function saveTaxSnapshot(row: TaxHistoryRow): Promise<boolean> {
  const rowJson = jsonText(row, "la fila");
  return thenRaise(TAX_HISTORY_EVENT, invocar<boolean>("save_tax_snapshot", { rowJson }));
}

export function listLanInterfaces(): Promise<LanInterface[]> {
  return invocar<LanInterface[]>("list_lan_interfaces");
}

export function deleteTaxSnapshot(id: string): Promise<boolean> {
  return thenRaise(TAX_HISTORY_EVENT, invocar<boolean>("delete_tax_snapshot", { id }));
}

// A secret's bytes (Base64) sealed for the current user of this computer, as
// Base64 text; and opened again. The page keeps only the sealed form at rest.
export function sealSecret(plainB64: string): Promise<string> {
  return invocar<string>("seal_secret", { plainB64 });
}

export function openSecret(sealedB64: string): Promise<string> {
  return invocar<string>("open_secret", { sealedB64 });
}
