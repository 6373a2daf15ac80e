// The home screen's summaries of the received records: this month's invoices
// with their sums, and the pending agenda items that are overdue or coming up.
// Pure functions of the model and today's local date.
import { date_part, field_value, object_or_empty, read_number, text_of } from "./format";
import { agenda_date, agenda_state, type AgendaState } from "./labels";
import type { DatosRecibidos, Registro } from "./records_model";

export const MONTH_ABBREVIATIONS = ["ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sep", "oct", "nov", "dic"];

export interface MonthInvoices {
  count: number;
  subtotal: number;
  vat: number;
  total: number;
}

const field = (r: Registro, key: string): unknown => field_value(object_or_empty(r.d.fields)[key]);

// An invoice's date is its issue date, else the date of createdAt.
export function invoice_date(r: Registro): string {
  return date_part(field(r, "issueDate")) || date_part(r.d.createdAt);
}

// Unreadable amounts count as 0.
export function month_invoices(facturas: readonly Registro[], today: string): MonthInvoices {
  const month = today.slice(0, 7);
  const out: MonthInvoices = { count: 0, subtotal: 0, vat: 0, total: 0 };
  for (const r of facturas) {
    if (invoice_date(r).slice(0, 7) !== month) continue;
    out.count += 1;
    out.subtotal += read_number(field(r, "subtotal")) ?? 0;
    out.vat += read_number(field(r, "vat")) ?? 0;
    out.total += read_number(field(r, "total")) ?? 0;
  }
  return out;
}

export type Pill = "Vencido" | "Alta" | "Vencimiento" | "Pendiente";

export interface UpcomingItem {
  registro: Registro;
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
export function profile_label(item: Registro, perfiles: readonly Registro[]): string {
  const id = text_of(item.d.profileId);
  const profile = id === "" ? undefined
    : perfiles.find((p) => p.tipo === "workspace_profile" && text_of(p.d.id) === id);
  if (profile === undefined) return "Sin perfil";
  if (typeof profile.d.displayName === "string") return profile.d.displayName;
  if (typeof profile.d.legalName === "string") return profile.d.legalName;
  return "Perfil";
}

function dayOfMonth(fecha: string): string {
  const n = Number(fecha.slice(8, 10));
  return Number.isInteger(n) ? String(n) : fecha.slice(8, 10);
}

function pillOf(d: Registro["d"], fecha: string, today: string): Pill {
  if (fecha < today) return "Vencido";
  if (d.priority === "high") return "Alta";
  if (d.type === "deadline") return "Vencimiento";
  return "Pendiente";
}

export function upcoming_agenda(datos: DatosRecibidos, today: string): Upcoming {
  const pendingDated = datos.agenda
    .map((registro) => ({ registro, fecha: agenda_date(registro.d) }))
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
      titulo: text_of(registro.d.title),
      perfil: profile_label(registro, datos.perfiles),
      pastilla: pillOf(registro.d, fecha, today),
      estado: agenda_state(registro.d, today),
      alta: registro.d.priority === "high",
    })),
  };
}

// The greatest receivedAt of the stored copies, compared as text.
export function latest_received(items: readonly { receivedAt: string }[]): string | null {
  let best: string | null = null;
  for (const i of items) if (best === null || i.receivedAt > best) best = i.receivedAt;
  return best;
}
