// Stored codes and the Spanish words shown for them, and the agenda's date and
// state rules with their colours. What a screen shows for a code missing from
// its table is that screen's choice; `labelOrCode` is the usual one.
import { datePart, dayDifference, objectOrEmpty, textOf } from "./format";

export type LabelTable = Readonly<Record<string, string>>;

export const invoiceStatusLabels: LabelTable = {
  borrador: "Borrador", analizada: "Analizada", pendiente_revision: "Por revisar", archivada: "Archivada",
};

export const invoiceOriginLabels: LabelTable = {
  camara: "Cámara", imagen: "Imagen", pdf: "PDF", manual: "Manual", recibida: "Recibida",
};

export const agendaTypeLabels: LabelTable = {
  deadline: "Vencimiento", meeting: "Reunión", task: "Tarea", note: "Nota", reminder: "Recordatorio",
};

export const agendaStatusLabels: LabelTable = {
  pending: "Pendiente", completed: "Completado", cancelled: "Cancelado",
};

export const priorityLabels: LabelTable = { low: "Baja", normal: "Normal", high: "Alta" };

export const financeKindLabels: LabelTable = {
  loan: "Crédito", card_purchase: "Compra con tarjeta", savings: "Ahorro",
  savings_goal: "Meta de ahorro", rate_conversion: "Conversión de tasas", comparison: "Comparación",
};

// The label of a code; a code with no label (or no code) is shown as its own text.
export function labelOrCode(table: LabelTable, code: unknown): string {
  const text = textOf(code);
  return Object.hasOwn(table, text) ? table[text] : text;
}

export function senderLabel(remitente: unknown): string {
  const nombre = objectOrEmpty(remitente).nombre;
  return typeof nombre === "string" ? nombre : "";
}

// --- agenda -------------------------------------------------------------------

export const AGENDA_STATES = ["vencido", "pronto", "pendiente", "hecho", "cancelado"] as const;
export type AgendaState = (typeof AGENDA_STATES)[number];

export const agendaStateLabels: Readonly<Record<AgendaState, string>> = {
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

export const agendaStateColours: Readonly<Record<AgendaState, StateColour>> = {
  vencido: { fill: "F8D4CF", text: "8E1F14", fillVar: "--c-venc", textVar: "--c-venc-t" },
  pronto: { fill: "FCE7B0", text: "6B4600", fillVar: "--c-pron", textVar: "--c-pron-t" },
  pendiente: { fill: "D9ECF7", text: "124B6B", fillVar: "--c-pend", textVar: "--c-pend-t" },
  hecho: { fill: "D3EEE2", text: "175A44", fillVar: "--c-hecho", textVar: "--c-hecho-t" },
  cancelado: { fill: "E4E8E7", text: "566472", fillVar: "--c-canc", textVar: "--c-canc-t" },
};

// The style class of a table row in that state ("ev-cancelado" rows are also struck through).
export function agendaStateClass(state: AgendaState): string {
  return `ev-${state}`;
}

// The date of an agenda payload: localDate, else the date of startAt, else of dueAt.
export function agendaDate(item: unknown): string {
  const d = objectOrEmpty(item);
  return textOf(d.localDate) || datePart(d.startAt) || datePart(d.dueAt);
}

// The state of an agenda payload on day today (both YYYY-MM-DD).
export function agendaState(item: unknown, today: string): AgendaState {
  const status = objectOrEmpty(item).status;
  if (status === "completed") return "hecho";
  if (status === "cancelled") return "cancelado";
  const d = agendaDate(item);
  if (d !== "" && d < today) return "vencido";
  if (d !== "" && dayDifference(today, d) <= 7) return "pronto";
  return "pendiente";
}
