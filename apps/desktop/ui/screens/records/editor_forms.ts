// The record editors' forms and the whole new versions of the records they
// save. Every version starts from the current payload, so keys the desktop
// does not edit (or does not know) travel on unchanged. The time and a new id
// come from the caller, which keeps these functions pure.
import { field_value, format_integer, object_or_empty, read_number, text_of, type Loose } from "../../base/format";
import { agenda_date, agenda_type_labels, priority_labels } from "../../base/labels";
import { is_collected_record, is_desk_record, push_for, tombstone } from "../../base/payloads";
import type { Registro, SeccionId } from "../../base/records_model";

// The text of a failed save: the command's own text as it came.
export function error_text(e: unknown): string {
  return typeof e === "string" ? e : e instanceof Error ? e.message : String(e);
}

export type Guardado = { ok: true; payload: Loose } | { ok: false; error: string };

export interface Opcion {
  value: string;
  label: string;
}

const options = (table: Readonly<Record<string, string>>): Opcion[] =>
  Object.entries(table).map(([value, label]) => ({ value, label }));

export const agenda_type_options = options(agenda_type_labels);
export const priority_options = options(priority_labels);
export const role_options = options({ own: "Propio", client: "Cliente", personal: "Personal" });
export const kind_options = options({ organization: "Organización", personal: "Personal" });
export const person_type_options = options({ natural: "Natural", juridica: "Jurídica" });
export const vat_options = options({
  responsable: "Responsable de IVA", no_responsable: "No responsable de IVA", no_aplica: "No aplica", unknown: "Sin definir",
});
export const answer_options = options({ yes: "Sí", no: "No", unknown: "Sin definir" });

export const WITHHOLDING_ROLES = [
  { key: "incomeTaxAgent", label: "Agente de retención en la fuente" },
  { key: "vatWithholdingAgent", label: "Agente de ReteIVA" },
  { key: "icaWithholdingAgent", label: "Agente de ReteICA" },
  { key: "selfWithholder", label: "Autorretenedor de renta" },
  { key: "largeTaxpayer", label: "Gran contribuyente" },
] as const;

const textOr = (value: unknown, fallback: string): string => text_of(value) || fallback;

// --- agenda event -------------------------------------------------------------

export interface AgendaForm {
  titulo: string;
  tipo: string;
  fecha: string;
  prioridad: string;
  perfil: string;
  notas: string;
}

export function agenda_form(d: Loose | null, today: string): AgendaForm {
  const e = d ?? {};
  return {
    titulo: text_of(e.title),
    tipo: textOr(e.type, "task"),
    fecha: agenda_date(e) || today,
    prioridad: textOr(e.priority, "normal"),
    perfil: text_of(e.profileId),
    notas: text_of(e.description),
  };
}

// The work profiles an event may belong to, in list order.
export function agenda_profile_options(perfiles: readonly Registro[]): Opcion[] {
  return perfiles
    .filter((r) => r.tipo === "workspace_profile")
    .map((r) => ({ value: text_of(r.d.id), label: text_of(r.d.displayName) || text_of(r.d.legalName) }));
}

export function agenda_payload(form: AgendaForm, edited: Loose | null, duenio: string, t: string, newId: string): Guardado {
  const titulo = form.titulo.trim();
  if (titulo === "" || form.fecha === "") return { ok: false, error: "Escribe un título y una fecha." };
  const { description: _d, profileId: _p, ...rest } = edited ?? {};
  const payload: Loose = {
    ...rest,
    id: text_of(edited?.id) || newId,
    ownerId: duenio,
    type: form.tipo,
    title: titulo,
    allDay: true,
    localDate: form.fecha,
    status: edited && edited.status !== undefined ? edited.status : "pending",
    priority: form.prioridad,
    source: "manual",
    createdAt: edited && edited.createdAt !== undefined ? edited.createdAt : t,
    updatedAt: t,
  };
  const notas = form.notas.trim();
  if (notas !== "") payload.description = notas;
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

export function profile_form(tipo: string, d: Loose): ProfileForm {
  const roles = object_or_empty(d.withholdingRoles);
  return {
    nombre: text_of(tipo === "tax_profile" ? d.legalName : d.displayName),
    rol: textOr(d.role, "own"),
    clase: textOr(d.kind, "organization"),
    archivado: text_of(d.archivedAt) !== "" ? "si" : "no",
    documento: text_of(d.documentNumber),
    dv: text_of(d.verificationDigit),
    persona: textOr(d.personType, "juridica"),
    iva: textOr(d.vatResponsibility, "unknown"),
    roles: Object.fromEntries(WITHHOLDING_ROLES.map((r) => [r.key, textOr(roles[r.key], "unknown")])),
    notas: text_of(d.notes),
  };
}

// "Municipios: Medellín, Envigado. Se cambian desde RUREV Aze.", or "" when no municipality has a name.
export function municipalities_line(d: Loose): string {
  const list = Array.isArray(d.municipalities) ? d.municipalities : [];
  const names = list.map((m) => text_of(object_or_empty(m).name)).filter((n) => n !== "");
  return names.length === 0 ? "" : `Municipios: ${names.join(", ")}. Se cambian desde RUREV Aze.`;
}

const DIGITS = /^[0-9]*$/;

export function profile_payload(tipo: string, form: ProfileForm, d: Loose, t: string): Guardado {
  const nombre = form.nombre.trim();
  if (nombre === "") return { ok: false, error: "Escribe el nombre." };
  const documento = form.documento.trim();
  if (tipo === "tax_profile" && !DIGITS.test(documento)) {
    return { ok: false, error: "El documento solo lleva números, sin puntos ni dígito de verificación." };
  }
  const payload: Loose = { ...d, updatedAt: t };
  if (tipo === "tax_profile") {
    payload.legalName = nombre;
    payload.documentNumber = documento;
    payload.personType = form.persona;
    payload.vatResponsibility = form.iva;
    const roles: Loose = { ...object_or_empty(d.withholdingRoles) };
    for (const r of WITHHOLDING_ROLES) roles[r.key] = form.roles[r.key] ?? "unknown";
    payload.withholdingRoles = roles;
    const dv = form.dv.trim();
    if (dv !== "") payload.verificationDigit = dv;
    else delete payload.verificationDigit;
    const notas = form.notas.trim();
    if (notas !== "") payload.notes = notas;
    else delete payload.notes;
  } else {
    payload.displayName = nombre;
    payload.role = form.rol;
    payload.kind = form.clase;
    if (form.archivado === "si") payload.archivedAt = text_of(d.archivedAt) || t;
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
  return typeof value === "number" ? text_of(value).replace(".", ",") : text_of(value);
}

export function invoice_form(d: Loose | null, today: string): InvoiceForm {
  const fields = object_or_empty(d?.fields);
  const f = (key: string): unknown => field_value(fields[key]);
  return {
    fecha: text_of(f("issueDate")).slice(0, 10) || today,
    numero: text_of(f("invoiceNumber")),
    emisor: text_of(f("issuerName")),
    nit: text_of(f("issuerDocument")),
    subtotal: amountText(f("subtotal")),
    iva: amountText(f("vat")),
    total: amountText(f("total")),
    nota: text_of(d?.note),
  };
}

// The total the editor fills in when the user leaves it empty; "" when it would be 0.
export function total_placeholder(form: InvoiceForm): string {
  const sum = (read_number(form.subtotal) ?? 0) + (read_number(form.iva) ?? 0);
  return sum === 0 ? "" : format_integer(sum);
}

export function invoice_payload(form: InvoiceForm, edited: Loose | null, t: string, newId: string): Guardado {
  const emisor = form.emisor.trim();
  const subtotal = read_number(form.subtotal);
  if (emisor === "" || subtotal === null) return { ok: false, error: "Escribe el emisor y el subtotal." };
  const vat = read_number(form.iva) ?? 0;
  const payload: Loose = {
    ...(edited ?? {}),
    id: text_of(edited?.id) || newId,
    status: edited && edited.status !== undefined ? edited.status : "borrador",
    origin: "manual",
    createdAt: edited && edited.createdAt !== undefined ? edited.createdAt : t,
    updatedAt: t,
    fields: {
      issueDate: { value: form.fecha },
      invoiceNumber: { value: form.numero.trim() },
      issuerName: { value: emisor },
      issuerDocument: { value: form.nit.trim() },
      subtotal: { value: subtotal },
      vat: { value: vat },
      total: { value: read_number(form.total) ?? subtotal + vat },
    },
  };
  const nota = form.nota.trim();
  if (nota !== "") payload.note = nota;
  else delete payload.note;
  return { ok: true, payload };
}

// --- actions under a selected record -------------------------------------------

export interface Cambio {
  payload: Loose;
  push: boolean;
}

const isManual = (pestana: SeccionId, d: Loose): boolean => pestana === "agenda" && d.source === "manual";

export function can_mark_done(pestana: SeccionId, d: Loose): boolean {
  return pestana === "agenda" && d.status === "pending";
}

export function can_reopen(pestana: SeccionId, d: Loose): boolean {
  return pestana === "agenda" && d.status === "completed";
}

export function can_edit(pestana: SeccionId, d: Loose, duenio: string | null): boolean {
  if (pestana === "agenda") return isManual(pestana, d) && duenio !== null;
  if (pestana === "facturas") return is_desk_record(d);
  return pestana === "perfiles";
}

export function mark_done(r: Registro, t: string): Cambio {
  return { payload: { ...r.d, status: "completed", completedAt: t, updatedAt: t }, push: push_for(r.tipo, "mark_done", r.d) };
}

export function reopen(r: Registro, t: string): Cambio {
  const { completedAt: _c, ...rest } = r.d;
  return { payload: { ...rest, status: "pending", updatedAt: t }, push: push_for(r.tipo, "reopen", r.d) };
}

export interface Borrado {
  label: string;
  hint: string;
  push: boolean;
}

export function delete_plan(pestana: SeccionId, r: Registro): Borrado {
  if (isManual(pestana, r.d)) {
    return { label: "Eliminar", hint: "También se eliminará de tu celular al sincronizar.", push: push_for(r.tipo, "delete", r.d) };
  }
  if (pestana === "facturas" && (is_desk_record(r.d) || is_collected_record(r.d))) {
    return { label: "Eliminar", hint: "Se elimina de este computador.", push: false };
  }
  return { label: "Quitar del redirazora", hint: "Solo se quita de este computador; en el celular se conserva.", push: false };
}

export function remove(pestana: SeccionId, r: Registro, t: string): Cambio {
  return { payload: tombstone(r.d, t), push: delete_plan(pestana, r).push };
}
