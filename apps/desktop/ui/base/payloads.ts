// Payload records: the JSON objects the user's records travel and rest as. The
// store looks only at id and updatedAt; the forms below are what every writer
// on the desktop produces and what the phone is expected to send. Readers never
// trust them: they go through the accessors of format.ts, and keys that only the
// phone knows survive a desktop edit because every change starts from the whole
// current record.

import { toHex } from "./bytes";
import { isoTimeMs, objectOrEmpty, textOf } from "./format";

export const PAYLOAD_TYPES = [
  "invoice_capture", "supplier", "organizer_item", "tax_profile",
  "workspace_profile", "calculation", "finance_record",
] as const;
export type PayloadType = (typeof PAYLOAD_TYPES)[number];

// Only agenda items and profiles may be queued for the phone (the store refuses the rest).
export const PUSHABLE_TYPES: readonly PayloadType[] = ["organizer_item", "tax_profile", "workspace_profile"];

export function isPushable(tipo: string): boolean {
  return (PUSHABLE_TYPES as readonly string[]).includes(tipo);
}

/** A datum inside invoice `fields`; readers use no other key of an entry. */
export interface FieldEntry<T> {
  value: T;
  [key: string]: unknown;
}

export type YesNoUnknown = "yes" | "no" | "unknown";

interface PayloadBase {
  id: string;
  createdAt?: string;
  updatedAt?: string;
  deleted?: boolean;
  ownerId?: string;
  [key: string]: unknown;
}

export interface InvoiceFields {
  issueDate?: FieldEntry<string>;
  invoiceNumber?: FieldEntry<string>;
  issuerName?: FieldEntry<string>;
  issuerDocument?: FieldEntry<string>;
  subtotal?: FieldEntry<number>;
  vat?: FieldEntry<number>;
  total?: FieldEntry<number>;
  cufe?: FieldEntry<string>;
  [key: string]: unknown;
}

export interface Sender {
  nombre: string;
  correo: string;
  huella: string;
}

export interface InvoiceCapture extends PayloadBase {
  status?: string; // borrador, analizada, pendiente_revision, archivada, or the phone's own
  origin?: string; // camara, imagen, pdf, manual, recibida
  fields?: InvoiceFields;
  conceptCode?: string;
  note?: string;
  remitente?: Sender;
  paquete?: string;
}

export interface Supplier extends PayloadBase {
  legalName?: string;
  documentNumber?: string;
  verificationDigit?: string;
  operationCount?: number;
  lastOperationAt?: string;
  lastConceptCode?: string;
  note?: string;
}

export type AgendaType = "deadline" | "meeting" | "task" | "note" | "reminder";
export type AgendaStatus = "pending" | "completed" | "cancelled";
export type Priority = "low" | "normal" | "high";

export interface OrganizerItem extends PayloadBase {
  type?: AgendaType | string;
  title?: string;
  allDay?: boolean;
  localDate?: string;
  startAt?: string;
  dueAt?: string;
  status?: AgendaStatus | string;
  completedAt?: string;
  priority?: Priority | string;
  location?: string;
  description?: string;
  profileId?: string;
  source?: "manual" | "tax_calendar" | string;
}

export interface Place {
  name?: string;
  department?: string;
}

export interface WithholdingRoles {
  incomeTaxAgent?: YesNoUnknown | string;
  vatWithholdingAgent?: YesNoUnknown | string;
  icaWithholdingAgent?: YesNoUnknown | string;
  selfWithholder?: YesNoUnknown | string;
  largeTaxpayer?: YesNoUnknown | string;
  [key: string]: unknown;
}

export interface TaxProfile extends PayloadBase {
  legalName?: string;
  displayName?: string;
  documentNumber?: string;
  verificationDigit?: string;
  personType?: "natural" | "juridica" | string;
  vatResponsibility?: "responsable" | "no_responsable" | "no_aplica" | "unknown" | string;
  withholdingRoles?: WithholdingRoles;
  taxRegime?: { simpleTaxpayer?: YesNoUnknown | string; [key: string]: unknown };
  primaryActivity?: { ciiuCode?: string; name?: string; [key: string]: unknown };
  municipalities?: Place[];
  municipality?: Place;
  notes?: string;
}

export interface WorkspaceProfile extends PayloadBase {
  displayName?: string;
  legalName?: string;
  role?: "own" | "client" | "personal" | string;
  kind?: "organization" | "personal" | string;
  archivedAt?: string;
  documentNumber?: string;
  verificationDigit?: string;
  personType?: string;
}

export type CalculationKind =
  | "extemporaneidad" | "correccion" | "intereses" | "prestamo"
  | "tasas" | "ahorro" | "meta_ahorro" | "uvt";

// The version every desktop-made calculation carries in ruleSetVersion.
export const DESKTOP_RULESET_VERSION = "redirazora";

export interface Calculation extends PayloadBase {
  kind?: CalculationKind | string;
  resultLabel?: string;
  resultAmount?: number; // whole pesos; absent when the result is no amount
  explanation?: string;
  inputs?: Record<string, string>;
  ruleSetVersion?: string;
  engineVersion?: string;
}

export type FinanceKind = "loan" | "card_purchase" | "savings" | "savings_goal" | "rate_conversion" | "comparison";

export interface FinanceRecord extends PayloadBase {
  kind?: FinanceKind | string;
  name?: string;
  explanation?: string;
  inputsJson?: string;
  ruleSetVersion?: string;
  engineVersion?: string;
}

export interface PayloadByType {
  invoice_capture: InvoiceCapture;
  supplier: Supplier;
  organizer_item: OrganizerItem;
  tax_profile: TaxProfile;
  workspace_profile: WorkspaceProfile;
  calculation: Calculation;
  finance_record: FinanceRecord;
}

export type PayloadRecord = PayloadByType[PayloadType];

// --- identities and time stamps ---------------------------------------------

export const DESK_PREFIX = "desk-";
export const COLLECTED_PREFIX = "rcv-";

// A version-4 UUID from getRandomValues: the page's custom scheme may not be a
// context in which crypto.randomUUID exists.
type RandomFill = (bytes: Uint8Array<ArrayBuffer>) => Uint8Array<ArrayBuffer>;

export function uuidV4(random: RandomFill = (b) => crypto.getRandomValues(b)): string {
  const b = random(new Uint8Array(16));
  b[6] = (b[6] & 0x0f) | 0x40;
  b[8] = (b[8] & 0x3f) | 0x80;
  const hex = toHex(b);
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

export function newDeskId(): string {
  return DESK_PREFIX + uuidV4();
}

// "rcv-" + the package id + "-" + the invoice's 0-based index in the package.
export function collectedId(pkg: string, index: number): string {
  return `${COLLECTED_PREFIX}${pkg}-${index}`;
}

function idText(record: unknown): string {
  return textOf(objectOrEmpty(record).id);
}

export function isDeskRecord(record: unknown): boolean {
  return idText(record).startsWith(DESK_PREFIX);
}

export function isCollectedRecord(record: unknown): boolean {
  return idText(record).startsWith(COLLECTED_PREFIX);
}

// The current time as YYYY-MM-DDTHH:MM:SS.sssZ, the form of every time stamp the desktop writes.
export function nowIso(now: Date = new Date()): string {
  return now.toISOString();
}

// A desktop change must win over the copy it replaces, also when that copy was
// stamped by a clock ahead of ours (a phone's, or a package's send time): its
// updatedAt is now, or one millisecond after the replaced one when that is not earlier.
export function stampAfter(replaced: unknown, now: string): string {
  const before = isoTimeMs(objectOrEmpty(replaced).updatedAt);
  const at = isoTimeMs(now);
  if (before === null || (at !== null && at > before)) return now;
  return new Date(before + 1).toISOString();
}

// --- changes ------------------------------------------------------------------

// A deletion saves the whole current record again with deleted true; the store
// keeps every copy, the records model hides it.
export function tombstone<T extends object>(record: T, updatedAt: string = nowIso()): T & { deleted: true; updatedAt: string } {
  return { ...record, deleted: true, updatedAt: stampAfter(record, updatedAt) };
}

export type Change = "create" | "edit" | "mark_done" | "reopen" | "delete";

// Whether a desktop change of a record is queued for the phone. Agenda items
// and profiles go to the phone; of the deletions only a manual agenda item's
// does, so a record that came from the phone stays there.
export function pushFor(tipo: string, change: Change, record: unknown = {}): boolean {
  if (!isPushable(tipo)) return false;
  if (change !== "delete") return true;
  if (tipo !== "organizer_item") return false;
  return objectOrEmpty(record).source === "manual";
}
