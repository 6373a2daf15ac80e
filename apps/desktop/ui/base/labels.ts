// Stored codes and the Spanish words shown for them, and the agenda's date and
// state rules with their colours. What a screen shows for a code missing from
// its table is that screen's choice; `label_or_code` is the usual one.
import { date_part, days_between, object_or_empty, text_of } from "./format";

export type LabelTable = Readonly<Record<string, string>>;

export const invoice_status_labels: LabelTable = {
  borrador: "Borrador", analizada: "Analizada", pendiente_revision: "Por revisar", archivada: "Archivada",
};

export const invoice_origin_labels: LabelTable = {
  camara: "Cámara", imagen: "Imagen", pdf: "PDF", manual: "Manual", recibida: "Recibida",
};

export const agenda_type_labels: LabelTable = {
  deadline: "Vencimiento", meeting: "Reunión", task: "Tarea", note: "Nota", reminder: "Recordatorio",
};

export const agenda_status_labels: LabelTable = {
  pending: "Pendiente", completed: "Completado", cancelled: "Cancelado",
};

export const priority_labels: LabelTable = { low: "Baja", normal: "Normal", high: "Alta" };

export const finance_kind_labels: LabelTable = {
  loan: "Crédito", card_purchase: "Compra con tarjeta", savings: "Ahorro",
  savings_goal: "Meta de ahorro", rate_conversion: "Conversión de tasas", comparison: "Comparación",
};

// The label of a code; a code with no label (or no code) is shown as its own text.
export function label_or_code(table: LabelTable, code: unknown): string {
  const text = text_of(code);
  return Object.hasOwn(table, text) ? table[text] : text;
}

export function sender_label(remitente: unknown): string {
  const nombre = object_or_empty(remitente).nombre;
  return typeof nombre === "string" ? nombre : "";
}

// --- agenda -------------------------------------------------------------------

export const AGENDA_STATES = ["vencido", "pronto", "pendiente", "hecho", "cancelado"] as const;
export type AgendaState = (typeof AGENDA_STATES)[number];

export const agenda_state_labels: Readonly<Record<AgendaState, string>> = {
  vencido: "Vencido",
  pronto: "Vence en 7 días o menos",
  pendiente: "Pendiente",
  hecho: "Completado",
  cancelado: "Cancelado",
};

export interface StateColour {
  fill: string; // RRGGBB, as the spreadsheet writer takes it
  text: string;
  fillVar: string; // the style sheet's custom properties holding "#" + the same colours
  textVar: string;
}

export const agenda_state_colours: Readonly<Record<AgendaState, StateColour>> = {
  vencido: { fill: "F8D4CF", text: "8E1F14", fillVar: "--c-venc", textVar: "--c-venc-t" },
  pronto: { fill: "FCE7B0", text: "6B4600", fillVar: "--c-pron", textVar: "--c-pron-t" },
  pendiente: { fill: "D9ECF7", text: "124B6B", fillVar: "--c-pend", textVar: "--c-pend-t" },
  hecho: { fill: "D3EEE2", text: "175A44", fillVar: "--c-hecho", textVar: "--c-hecho-t" },
  cancelado: { fill: "E4E8E7", text: "566472", fillVar: "--c-canc", textVar: "--c-canc-t" },
};

// The style class of a table row in that state ("ev-cancelado" rows are also struck through).
export function agenda_state_class(state: AgendaState): string {
  return `ev-${state}`;
}

// The date of an agenda payload: localDate, else the date of startAt, else of dueAt.
export function agenda_date(item: unknown): string {
  const d = object_or_empty(item);
  return text_of(d.localDate) || date_part(d.startAt) || date_part(d.dueAt);
}

// The state of an agenda payload on day today (both YYYY-MM-DD).
export function agenda_state(item: unknown, today: string): AgendaState {
  const status = object_or_empty(item).status;
  if (status === "completed") return "hecho";
  if (status === "cancelled") return "cancelado";
  const d = agenda_date(item);
  if (d !== "" && d < today) return "vencido";
  if (d !== "" && days_between(today, d) <= 7) return "pronto";
  return "pendiente";
}
