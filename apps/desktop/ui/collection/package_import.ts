// Turns a pasted invoice package into the user's own invoice records, each
// invoice once: the map of imported indexes per package id keeps a pasted
// package from bringing back invoices the user already has, or deleted.
import { errorText, parseJson } from "../base/format";
import type { Notice } from "../base/commands";
import { isPlainObject } from "../rules";
import { UNNAMED } from "./collection_code";
import { loadActiveKey, openWithAnyKey, type KeyStorage } from "./key_store";
import { ErrorPaquete, type PackageReason } from "./package_error";
import type { OpenedPackage } from "./package_reader";
import { SYSTEM_SEALER, type Sealer } from "./sealing";

export const KEY_IMPORTED = "zunda.recopilar.paquetes.v1";
export const RECEIVED_PREFIX = "rcv-";
export const RECEIVED_ORIGIN = "recibida";
export const INVOICE_PAYLOAD = "invoice_capture";

export type ImportReason = PackageReason | "sin-claves" | "vacio" | "repetido";

// The import's own texts; the reader's texts are not shown to the user here.
export const IMPORT_MESSAGES: Record<ImportReason, string> = {
  "sin-claves": "Primero crea tu código de recopilación y compártelo con quienes te enviarán facturas.",
  formato: "Ese texto no es un paquete de ZUNDA. Pega el mensaje completo, de ZUNDAPKG1 a END.",
  version: "Este paquete es de una versión más nueva de ZUNDA. Actualiza el programa.",
  destinatario: "Este paquete está cifrado para otra persona (otro código de recopilación).",
  firma: "El paquete está dañado o fue modificado: la firma no coincide.",
  tamano: "El paquete es demasiado grande.",
  vacio: "El paquete no trae facturas.",
  repetido: "Este paquete ya se importó completo.",
};

export const INVOICES_NOT_SAVED = "No se pudieron guardar las facturas: ";

export interface ReceivedSender {
  nombre: string;
  correo: string;
  huella: string;
}

// The sender's invoice object with the five fields of the import laid over it.
export interface ReceivedInvoice {
  [field: string]: unknown;
  id: string;
  origin: typeof RECEIVED_ORIGIN;
  remitente: ReceivedSender;
  paquete: string;
  updatedAt: unknown;
}

export type ImportResult =
  | { ok: false; motivo: ImportReason; mensaje: string }
  | { ok: true; facturas: ReceivedInvoice[]; remitente: string };

const refused = (motivo: ImportReason): ImportResult => ({ ok: false, motivo, mensaje: IMPORT_MESSAGES[motivo] });

export function receivedId(packageId: string, index: number): string {
  return `${RECEIVED_PREFIX}${packageId}-${index}`;
}

// The name as declared, empty included, and the address in angle brackets when there is one.
export function senderDisplay({ nombre, correo }: { nombre: string; correo: string }): string {
  return correo === "" ? nombre : `${nombre} <${correo}>`;
}

// A package that declares no text name at all is still labelled for the messages.
function senderText(opened: OpenedPackage, declared: ReceivedSender): string {
  const named = isPlainObject(opened.remitente) && typeof opened.remitente.nombre === "string";
  return senderDisplay({ nombre: named ? declared.nombre : UNNAMED, correo: declared.correo });
}

// A sender with no remitente object or no text name still gets a readable label.
function declaredSender(opened: OpenedPackage): ReceivedSender {
  const remitente = isPlainObject(opened.remitente) ? opened.remitente : {};
  return {
    nombre: typeof remitente.nombre === "string" ? remitente.nombre : "",
    correo: typeof remitente.correo === "string" ? remitente.correo : "",
    huella: opened.huellaRemitente,
  };
}

function readMap(storage: KeyStorage): Record<string, unknown> {
  const text = storage.getItem(KEY_IMPORTED);
  const map = text === null ? undefined : parseJson(text);
  return isPlainObject(map) ? map : {};
}

function storedIndexes(map: Record<string, unknown>, packageId: string): unknown[] {
  const list = Object.hasOwn(map, packageId) ? map[packageId] : undefined;
  return Array.isArray(list) ? list : [];
}

// Writes nothing: the caller saves the records, then marks them.
export async function importPackage(
  storage: KeyStorage, text: string, sealer: Sealer = SYSTEM_SEALER,
): Promise<ImportResult> {
  if ((await loadActiveKey(storage, sealer)) === null) return refused("sin-claves");
  let opened: OpenedPackage;
  try {
    opened = await openWithAnyKey(storage, text, sealer);
  } catch (e) {
    return refused(e instanceof ErrorPaquete ? e.motivo : "formato");
  }
  const { facturas, idPaquete } = opened;
  if (facturas.length === 0) return refused("vacio");
  // An entry that is not an object cannot become an invoice record; the whole
  // package is refused rather than imported in part.
  if (!facturas.every(isPlainObject)) return refused("formato");
  const done = new Set(storedIndexes(readMap(storage), idPaquete));
  const remitente = declaredSender(opened);
  const records: ReceivedInvoice[] = [];
  facturas.forEach((invoice, index) => {
    if (done.has(index)) return;
    records.push({
      ...(invoice as Record<string, unknown>),
      id: receivedId(idPaquete, index),
      origin: RECEIVED_ORIGIN,
      remitente: { ...remitente },
      paquete: idPaquete,
      updatedAt: opened.enviadoEn,
    });
  });
  if (records.length === 0) return refused("repetido");
  return { ok: true, facturas: records, remitente: senderText(opened, remitente) };
}

function indexOf(id: string): number | null {
  const tail = id.slice(id.lastIndexOf("-") + 1);
  return /^\d+$/.test(tail) ? Number(tail) : null;
}

export function markImported(storage: KeyStorage, records: readonly { id: string; paquete: unknown }[]): void {
  if (records.length === 0) return;
  const packageId = String(records[0].paquete);
  const map = readMap(storage);
  const list = storedIndexes(map, packageId);
  const added: number[] = [];
  for (const record of records) {
    const index = indexOf(record.id);
    if (index === null || list.includes(index) || added.includes(index)) continue;
    added.push(index);
  }
  storage.setItem(KEY_IMPORTED, JSON.stringify({ ...map, [packageId]: [...list, ...added] }));
}

// What the run needs of the page around it, so that it runs the same in tests.
export interface ImportDeps {
  storage: KeyStorage;
  sealer?: Sealer;
  save: (payloadType: string, payload: object, push: boolean) => Promise<unknown>;
  showNotice: (notice: Notice) => void;
}

export interface ImportOutcome {
  ok: boolean;
  texto: string;
  error: boolean;
}

export function importedText(count: number, remitente: string): string {
  return `Se importaron ${count} factura${count === 1 ? "" : "s"} de ${remitente}.`;
}

// A failure of the storage while marking passes on to the caller: the records
// are saved, and the next paste saves them again under the same ids.
export async function runImport(text: string, deps: ImportDeps): Promise<ImportOutcome> {
  const prepared = await importPackage(deps.storage, text, deps.sealer);
  if (!prepared.ok) return { ok: false, texto: prepared.mensaje, error: true };
  for (const record of prepared.facturas) {
    try {
      // Received invoices never go to the phone.
      await deps.save(INVOICE_PAYLOAD, record, false);
    } catch (e) {
      return { ok: false, texto: INVOICES_NOT_SAVED + errorText(e), error: true };
    }
  }
  markImported(deps.storage, prepared.facturas);
  const count = prepared.facturas.length;
  deps.showNotice({ texto: `Facturas recibidas de ${prepared.remitente}: ${count}` });
  return { ok: true, texto: importedText(count, prepared.remitente), error: false };
}
