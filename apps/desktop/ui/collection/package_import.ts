// Turns a pasted invoice package into the user's own invoice records, each
// invoice once: the map of imported indexes per package id keeps a pasted
// package from bringing back invoices the user already has, or deleted.
import { errorText, parseJson } from "../base/format";
import type { Aviso } from "../base/commands";
import { isPlainObject } from "../rules";
import { SIN_NOMBRE } from "./collection_code";
import { loadActiveKey, openWithAnyKey, type Almacen } from "./key_store";
import { ErrorPaquete, type MotivoPaquete } from "./package_error";
import type { OpenedPackage } from "./package_reader";
import { SELLADOR_DEL_SISTEMA, type Sellador } from "./sealing";

export const KEY_IMPORTED = "zunda.recopilar.paquetes.v1";
export const RECEIVED_PREFIX = "rcv-";
export const RECEIVED_ORIGIN = "recibida";
export const INVOICE_PAYLOAD = "invoice_capture";

export type MotivoImportacion = MotivoPaquete | "sin-claves" | "vacio" | "repetido";

// The import's own texts; the reader's texts are not shown to the user here.
export const MENSAJES_IMPORTACION: Record<MotivoImportacion, string> = {
  "sin-claves": "Primero crea tu código de recopilación y compártelo con quienes te enviarán facturas.",
  formato: "Ese texto no es un paquete de ZUNDA. Pega el mensaje completo, de ZUNDAPKG1 a END.",
  version: "Este paquete es de una versión más nueva de ZUNDA. Actualiza el programa.",
  destinatario: "Este paquete está cifrado para otra persona (otro código de recopilación).",
  firma: "El paquete está dañado o fue modificado: la firma no coincide.",
  tamano: "El paquete es demasiado grande.",
  vacio: "El paquete no trae facturas.",
  repetido: "Este paquete ya se importó completo.",
};

export const SAVE_FAILED = "No se pudieron guardar las facturas: ";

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
  | { ok: false; motivo: MotivoImportacion; mensaje: string }
  | { ok: true; facturas: ReceivedInvoice[]; remitente: string };

const refused = (motivo: MotivoImportacion): ImportResult => ({ ok: false, motivo, mensaje: MENSAJES_IMPORTACION[motivo] });

export function receivedId(idPaquete: string, index: number): string {
  return `${RECEIVED_PREFIX}${idPaquete}-${index}`;
}

// The name as declared, empty included, and the address in angle brackets when there is one.
export function senderDisplay({ nombre, correo }: { nombre: string; correo: string }): string {
  return correo === "" ? nombre : `${nombre} <${correo}>`;
}

// A package that declares no text name at all is still labelled for the messages.
function senderText(opened: OpenedPackage, declared: ReceivedSender): string {
  const named = isPlainObject(opened.remitente) && typeof opened.remitente.nombre === "string";
  return senderDisplay({ nombre: named ? declared.nombre : SIN_NOMBRE, correo: declared.correo });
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

function readMap(almacen: Almacen): Record<string, unknown> {
  const text = almacen.getItem(KEY_IMPORTED);
  const map = text === null ? undefined : parseJson(text);
  return isPlainObject(map) ? map : {};
}

function storedIndexes(map: Record<string, unknown>, idPaquete: string): unknown[] {
  const list = Object.hasOwn(map, idPaquete) ? map[idPaquete] : undefined;
  return Array.isArray(list) ? list : [];
}

// Writes nothing: the caller saves the records, then marks them.
export async function importPackage(
  almacen: Almacen, text: string, sellador: Sellador = SELLADOR_DEL_SISTEMA,
): Promise<ImportResult> {
  if ((await loadActiveKey(almacen, sellador)) === null) return refused("sin-claves");
  let opened: OpenedPackage;
  try {
    opened = await openWithAnyKey(almacen, text, sellador);
  } catch (e) {
    return refused(e instanceof ErrorPaquete ? e.motivo : "formato");
  }
  const { facturas, idPaquete } = opened;
  if (facturas.length === 0) return refused("vacio");
  // An entry that is not an object cannot become an invoice record; the whole
  // package is refused rather than imported in part.
  if (!facturas.every(isPlainObject)) return refused("formato");
  const done = new Set(storedIndexes(readMap(almacen), idPaquete));
  const remitente = declaredSender(opened);
  const records: ReceivedInvoice[] = [];
  facturas.forEach((factura, index) => {
    if (done.has(index)) return;
    records.push({
      ...(factura as Record<string, unknown>),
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

export function markImported(almacen: Almacen, records: readonly { id: string; paquete: unknown }[]): void {
  if (records.length === 0) return;
  const idPaquete = String(records[0].paquete);
  const map = readMap(almacen);
  const list = storedIndexes(map, idPaquete);
  const added: number[] = [];
  for (const record of records) {
    const index = indexOf(record.id);
    if (index === null || list.includes(index) || added.includes(index)) continue;
    added.push(index);
  }
  almacen.setItem(KEY_IMPORTED, JSON.stringify({ ...map, [idPaquete]: [...list, ...added] }));
}

// What the run needs of the page around it, so that it runs the same in tests.
export interface ImportDeps {
  almacen: Almacen;
  sellador?: Sellador;
  guardar: (payloadType: string, payload: object, push: boolean) => Promise<unknown>;
  avisar: (aviso: Aviso) => void;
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
  const prepared = await importPackage(deps.almacen, text, deps.sellador);
  if (!prepared.ok) return { ok: false, texto: prepared.mensaje, error: true };
  for (const record of prepared.facturas) {
    try {
      // Received invoices never go to the phone.
      await deps.guardar(INVOICE_PAYLOAD, record, false);
    } catch (e) {
      return { ok: false, texto: SAVE_FAILED + errorText(e), error: true };
    }
  }
  markImported(deps.almacen, prepared.facturas);
  const count = prepared.facturas.length;
  deps.avisar({ texto: `Facturas recibidas de ${prepared.remitente}: ${count}` });
  return { ok: true, texto: importedText(count, prepared.remitente), error: false };
}
