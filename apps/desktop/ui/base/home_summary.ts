// The home screen's summaries of the received records: this month's invoices
// with their sums, and the pending agenda items that are overdue or coming up.
// Pure functions of the model and today's local date.
import { datePart, fieldValue, objectOrEmpty, readNumber, textOf } from "./format";
import { agendaDate, agendaState, type AgendaState } from "./labels";
import type { RecordsModel, SectionRecord } from "./records_model";

export const MONTH_ABBREVIATIONS = ["ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sep", "oct", "nov", "dic"];

export interface MonthInvoices {
  count: number;
  subtotal: number;
  vat: number;
  total: number;
}

const field = (r: SectionRecord, key: string): unknown => fieldValue(objectOrEmpty(r.d.fields)[key]);

// An invoice's date is its issue date, else the date of createdAt.
export function invoiceDate(r: SectionRecord): string {
  return datePart(field(r, "issueDate")) || datePart(r.d.createdAt);
}

// Unreadable amounts count as 0.
export function monthInvoices(facturas: readonly SectionRecord[], today: string): MonthInvoices {
  const month = today.slice(0, 7);
  const out: MonthInvoices = { count: 0, subtotal: 0, vat: 0, total: 0 };
  for (const r of facturas) {
    if (invoiceDate(r).slice(0, 7) !== month) continue;
    out.count += 1;
    out.subtotal += readNumber(field(r, "subtotal")) ?? 0;
    out.vat += readNumber(field(r, "vat")) ?? 0;
    out.total += readNumber(field(r, "total")) ?? 0;
  }
  return out;
}

export type Pill = "Vencido" | "Alta" | "Vencimiento" | "Pendiente";

export interface UpcomingItem {
  registro: SectionRecord;
  fecha: string; // the agenda date, YYYY-MM-DD
  dia: string; // day of the month without a leading zero
  mes: string; // month abbreviation
  titulo: string;
  perfil: string;
  pastilla: Pill;
  estado: AgendaState;
  alta: boolean;
}

export interface Upcoming {
  overdue: number; // all overdue pending items, not only those shown
  shown: UpcomingItem[];
}

const SHOWN_MAX = 7;
const OVERDUE_SHOWN = 3;

// The work profile an agenda item belongs to: its displayName when it has one
// (even empty), else its legalName, else "Perfil"; "Sin perfil" when none matches.
export function profileLabel(item: SectionRecord, perfiles: readonly SectionRecord[]): string {
  const id = textOf(item.d.profileId);
  const profile = id === "" ? undefined
    : perfiles.find((p) => p.tipo === "workspace_profile" && textOf(p.d.id) === id);
  if (profile === undefined) return "Sin perfil";
  if (typeof profile.d.displayName === "string") return profile.d.displayName;
  if (typeof profile.d.legalName === "string") return profile.d.legalName;
  return "Perfil";
}

function dayOfMonth(fecha: string): string {
  const n = Number(fecha.slice(8, 10));
  return Number.isInteger(n) ? String(n) : fecha.slice(8, 10);
}

function pillOf(d: SectionRecord["d"], fecha: string, today: string): Pill {
  if (fecha < today) return "Vencido";
  if (d.priority === "high") return "Alta";
  if (d.type === "deadline") return "Vencimiento";
  return "Pendiente";
}

export function upcomingAgenda(datos: RecordsModel, today: string): Upcoming {
  const pendingDated = datos.agenda
    .map((registro) => ({ registro, fecha: agendaDate(registro.d) }))
    .filter((x) => x.registro.d.status === "pending" && x.fecha !== "")
    .sort((a, b) => (a.fecha < b.fecha ? -1 : a.fecha > b.fecha ? 1 : 0));
  const overdue = pendingDated.filter((x) => x.fecha < today);
  const upcoming = pendingDated.filter((x) => x.fecha >= today);
  const chosen = [...overdue.slice(-OVERDUE_SHOWN), ...upcoming].slice(0, SHOWN_MAX);
  return {
    overdue: overdue.length,
    shown: chosen.map(({ registro, fecha }) => ({
      registro,
      fecha,
      dia: dayOfMonth(fecha),
      mes: MONTH_ABBREVIATIONS[Number(fecha.slice(5, 7)) - 1] ?? "",
      titulo: textOf(registro.d.title),
      perfil: profileLabel(registro, datos.perfiles),
      pastilla: pillOf(registro.d, fecha, today),
      estado: agendaState(registro.d, today),
      alta: registro.d.priority === "high",
    })),
  };
}

// The greatest receivedAt of the stored copies, compared as text.
export function latestReceived(items: readonly { receivedAt: string }[]): string | null {
  let best: string | null = null;
  for (const i of items) if (best === null || i.receivedAt > best) best = i.receivedAt;
  return best;
}
