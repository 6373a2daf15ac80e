// The record editors' forms and the whole new versions of the records they
// save. Every version starts from the current payload, so keys the desktop
// does not edit (or does not know) travel on unchanged. The time and a new id
// come from the caller, which keeps these functions pure.
import { fieldValue, objectOrEmpty, readNumber, textOf, type Loose } from "../../base/format";
import { labelOptions, type Option } from "../../base/fields/form_kit";
import { formatInteger } from "../../rules";
import { agendaDate, agendaTypeLabels, priorityLabels } from "../../base/labels";
import { isCollectedRecord, isDeskRecord, pushFor, stampAfter, tombstone } from "../../base/payloads";
import type { SectionRecord, SectionId } from "../../base/records_model";


export type SaveOutcome = { ok: true; payload: Loose } | { ok: false; error: string };

export const agendaTypeOptions = labelOptions(agendaTypeLabels);
export const priorityOptions = labelOptions(priorityLabels);
export const roleOptions = labelOptions({ own: "Propio", client: "Cliente", personal: "Personal" });
export const kindOptions = labelOptions({ organization: "Organización", personal: "Personal" });
export const personTypeOptions = labelOptions({ natural: "Natural", juridica: "Jurídica" });
export const vatOptions = labelOptions({
  responsable: "Responsable de IVA", no_responsable: "No responsable de IVA", no_aplica: "No aplica", unknown: "Sin definir",
});
export const answerOptions = labelOptions({ yes: "Sí", no: "No", unknown: "Sin definir" });

export const WITHHOLDING_ROLES = [
  { key: "incomeTaxAgent", label: "Agente de retención en la fuente" },
  { key: "vatWithholdingAgent", label: "Agente de ReteIVA" },
  { key: "icaWithholdingAgent", label: "Agente de ReteICA" },
  { key: "selfWithholder", label: "Autorretenedor de renta" },
  { key: "largeTaxpayer", label: "Gran contribuyente" },
] as const;

const textOr = (value: unknown, fallback: string): string => textOf(value) || fallback;

// --- agenda event -------------------------------------------------------------

export interface AgendaForm {
  titulo: string;
  tipo: string;
  fecha: string;
  prioridad: string;
  perfil: string;
  notas: string;
}

export function agendaForm(d: Loose | null, today: string): AgendaForm {
  const e = d ?? {};
  return {
    titulo: textOf(e.title),
    tipo: textOr(e.type, "task"),
    fecha: agendaDate(e) || today,
    prioridad: textOr(e.priority, "normal"),
    perfil: textOf(e.profileId),
    notas: textOf(e.description),
  };
}

// The work profiles an event may belong to, in list order.
export function agendaProfileOptions(perfiles: readonly SectionRecord[]): Option[] {
  return perfiles
    .filter((r) => r.tipo === "workspace_profile")
    .map((r) => ({ value: textOf(r.d.id), label: textOf(r.d.displayName) || textOf(r.d.legalName) }));
}

export function agendaPayload(form: AgendaForm, edited: Loose | null, duenio: string, t: string, newId: string): SaveOutcome {
  const titulo = form.titulo.trim();
  if (titulo === "" || form.fecha === "") return { ok: false, error: "Escribe un título y una fecha." };
  const { description: _d, profileId: _p, ...rest } = edited ?? {};
  const payload: Loose = {
    ...rest,
    id: textOf(edited?.id) || newId,
    ownerId: duenio,
    type: form.tipo,
    title: titulo,
    allDay: true,
    localDate: form.fecha,
    status: edited && edited.status !== undefined ? edited.status : "pending",
    priority: form.prioridad,
    source: "manual",
    createdAt: edited && edited.createdAt !== undefined ? edited.createdAt : t,
    updatedAt: stampAfter(edited, t),
  };
  const notes = form.notas.trim();
  if (notes !== "") payload.description = notes;
  if (form.perfil !== "") payload.profileId = form.perfil;
  return { ok: true, payload };
}

// --- work and tax profiles ----------------------------------------------------

export interface ProfileForm {
  nombre: string;
  rol: string;
  clase: string;
  archivado: "no" | "si";
  documento: string;
  dv: string;
  persona: string;
  iva: string;
  roles: Record<string, string>;
  notas: string;
}

export function profileForm(tipo: string, d: Loose): ProfileForm {
  const roles = objectOrEmpty(d.withholdingRoles);
  return {
    nombre: textOf(tipo === "tax_profile" ? d.legalName : d.displayName),
    rol: textOr(d.role, "own"),
    clase: textOr(d.kind, "organization"),
    archivado: textOf(d.archivedAt) !== "" ? "si" : "no",
    documento: textOf(d.documentNumber),
    dv: textOf(d.verificationDigit),
    persona: textOr(d.personType, "juridica"),
    iva: textOr(d.vatResponsibility, "unknown"),
    roles: Object.fromEntries(WITHHOLDING_ROLES.map((r) => [r.key, textOr(roles[r.key], "unknown")])),
    notas: textOf(d.notes),
  };
}

// "Municipios: Medellín, Envigado. Se cambian desde RUREV Aze.", or "" when no municipality has a name.
export function municipalitiesLine(d: Loose): string {
  const list = Array.isArray(d.municipalities) ? d.municipalities : [];
  const names = list.map((m) => textOf(objectOrEmpty(m).name)).filter((n) => n !== "");
  return names.length === 0 ? "" : `Municipios: ${names.join(", ")}. Se cambian desde RUREV Aze.`;
}

const DIGITS = /^[0-9]*$/;

export function profilePayload(tipo: string, form: ProfileForm, d: Loose, t: string): SaveOutcome {
  const nombre = form.nombre.trim();
  if (nombre === "") return { ok: false, error: "Escribe el nombre." };
  const documento = form.documento.trim();
  if (tipo === "tax_profile" && !DIGITS.test(documento)) {
    return { ok: false, error: "El documento solo lleva números, sin puntos ni dígito de verificación." };
  }
  const payload: Loose = { ...d, updatedAt: stampAfter(d, t) };
  if (tipo === "tax_profile") {
    payload.legalName = nombre;
    payload.documentNumber = documento;
    payload.personType = form.persona;
    payload.vatResponsibility = form.iva;
    const roles: Loose = { ...objectOrEmpty(d.withholdingRoles) };
    for (const r of WITHHOLDING_ROLES) roles[r.key] = form.roles[r.key] ?? "unknown";
    payload.withholdingRoles = roles;
    const dv = form.dv.trim();
    if (dv !== "") payload.verificationDigit = dv;
    else delete payload.verificationDigit;
    const notes = form.notas.trim();
    if (notes !== "") payload.notes = notes;
    else delete payload.notes;
  } else {
    payload.displayName = nombre;
    payload.role = form.rol;
    payload.kind = form.clase;
    if (form.archivado === "si") payload.archivedAt = textOf(d.archivedAt) || t;
    else delete payload.archivedAt;
  }
  return { ok: true, payload };
}

// --- invoice ------------------------------------------------------------------

export interface InvoiceForm {
  fecha: string;
  numero: string;
  emisor: string;
  nit: string;
  subtotal: string;
  iva: string;
  total: string;
  nota: string;
}

// A stored amount is a number with a decimal point; the form reads "." as a
// thousands separator, so a fraction is shown with "," and reads back the same.
function amountText(value: unknown): string {
  return typeof value === "number" ? textOf(value).replace(".", ",") : textOf(value);
}

// Whether a stored total is the sum the editor makes of an empty Total: such a
// total opens empty, so that it follows the subtotal and VAT as they are edited.
// Nothing stored tells a typed total equal to that sum apart, and none is needed:
// either way the total is subtotal + VAT.
function isAutomaticTotal(subtotal: unknown, vat: unknown, total: unknown): boolean {
  const sub = readNumber(subtotal);
  const sum = readNumber(total);
  return sub !== null && sum !== null && sum === sub + (readNumber(vat) ?? 0);
}

export function invoiceForm(d: Loose | null, today: string): InvoiceForm {
  const fields = objectOrEmpty(d?.fields);
  const f = (key: string): unknown => fieldValue(fields[key]);
  const automatic = isAutomaticTotal(f("subtotal"), f("vat"), f("total"));
  return {
    fecha: textOf(f("issueDate")).slice(0, 10) || today,
    numero: textOf(f("invoiceNumber")),
    emisor: textOf(f("issuerName")),
    nit: textOf(f("issuerDocument")),
    subtotal: amountText(f("subtotal")),
    iva: amountText(f("vat")),
    total: automatic ? "" : amountText(f("total")),
    nota: textOf(d?.note),
  };
}

// The total the editor fills in when the user leaves it empty; "" when it would be 0.
export function totalPlaceholder(form: InvoiceForm): string {
  const sum = (readNumber(form.subtotal) ?? 0) + (readNumber(form.iva) ?? 0);
  return sum === 0 ? "" : formatInteger(sum);
}

export function invoicePayload(form: InvoiceForm, edited: Loose | null, t: string, newId: string): SaveOutcome {
  const emisor = form.emisor.trim();
  const subtotal = readNumber(form.subtotal);
  if (emisor === "" || subtotal === null) return { ok: false, error: "Escribe el emisor y el subtotal." };
  const vat = readNumber(form.iva) ?? 0;
  const payload: Loose = {
    ...(edited ?? {}),
    id: textOf(edited?.id) || newId,
    status: edited && edited.status !== undefined ? edited.status : "borrador",
    origin: "manual",
    createdAt: edited && edited.createdAt !== undefined ? edited.createdAt : t,
    updatedAt: stampAfter(edited, t),
    fields: {
      issueDate: { value: form.fecha },
      invoiceNumber: { value: form.numero.trim() },
      issuerName: { value: emisor },
      issuerDocument: { value: form.nit.trim() },
      subtotal: { value: subtotal },
      vat: { value: vat },
      total: { value: readNumber(form.total) ?? subtotal + vat },
    },
  };
  const nota = form.nota.trim();
  if (nota !== "") payload.note = nota;
  else delete payload.note;
  return { ok: true, payload };
}

// --- actions under a selected record -------------------------------------------

export interface RecordChange {
  payload: Loose;
  push: boolean;
}

const isManual = (pestana: SectionId, d: Loose): boolean => pestana === "agenda" && d.source === "manual";

export function canMarkDone(pestana: SectionId, d: Loose): boolean {
  return pestana === "agenda" && d.status === "pending";
}

export function canReopen(pestana: SectionId, d: Loose): boolean {
  return pestana === "agenda" && d.status === "completed";
}

export function canEdit(pestana: SectionId, d: Loose, duenio: string | null): boolean {
  if (pestana === "agenda") return isManual(pestana, d) && duenio !== null;
  if (pestana === "facturas") return isDeskRecord(d);
  return pestana === "perfiles";
}

export function markDone(r: SectionRecord, t: string): RecordChange {
  return { payload: { ...r.d, status: "completed", completedAt: t, updatedAt: stampAfter(r.d, t) }, push: pushFor(r.tipo, "mark_done", r.d) };
}

export function reopen(r: SectionRecord, t: string): RecordChange {
  const { completedAt: _c, ...rest } = r.d;
  return { payload: { ...rest, status: "pending", updatedAt: stampAfter(r.d, t) }, push: pushFor(r.tipo, "reopen", r.d) };
}

export interface Deletion {
  label: string;
  hint: string;
  push: boolean;
}

export function deletePlan(pestana: SectionId, r: SectionRecord): Deletion {
  if (isManual(pestana, r.d)) {
    return { label: "Eliminar", hint: "También se eliminará de tu celular al sincronizar.", push: pushFor(r.tipo, "delete", r.d) };
  }
  if (pestana === "facturas" && (isDeskRecord(r.d) || isCollectedRecord(r.d))) {
    return { label: "Eliminar", hint: "Se elimina de este computador.", push: false };
  }
  return { label: "Quitar del redirazora", hint: "Solo se quita de este computador; en el celular se conserva.", push: false };
}

export function remove(pestana: SectionId, r: SectionRecord, t: string): RecordChange {
  return { payload: tombstone(r.d, t), push: deletePlan(pestana, r).push };
}
