// What the calendar screen shows, worked out apart from the drawing: the
// filter options with the star on the user's municipalities, the visible rows
// with their states, how many past rows are hidden, and the texts around them.
import type { TaxProfileView } from "../../withholding/profiles";
import { calendarRowStatus, filtrarCalendario, municipiosDelCalendario } from "../../municipal/calendar";
import { calendarioIca } from "../../municipal/calendar_data";
import type { CalendarEntry, DueDateStatus } from "../../municipal/calendar_types";
import { calendarObligations } from "../../municipal/calendar_types";
import { municipiosDelPerfil } from "../../municipal/ica_register";

export const STAR = "★ ";

export interface CalendarFilters {
  /** A DANE code, or empty for all. */
  municipio: string;
  /** An obligation, or empty for all. */
  obligacion: string;
  mostrarVencidas: boolean;
}

export const initialCalendarFilters: CalendarFilters = { municipio: "", obligacion: "", mostrarVencidas: false };

export interface CalendarOption {
  valor: string;
  texto: string;
}

export interface CalendarViewRow {
  entrada: CalendarEntry;
  estado: DueDateStatus;
  estrella: boolean;
}

export interface CalendarView {
  opcionesMunicipio: CalendarOption[];
  opcionesObligacion: CalendarOption[];
  filas: CalendarViewRow[];
  ocultas: number;
  etiquetaVencidas: string;
  lineaCuenta: string;
}

/** The DANE codes of the known municipalities of all the profiles together. */
export function userMunicipalities(perfiles: readonly TaxProfileView[]): Set<string> {
  return new Set(perfiles.flatMap((p) => municipiosDelPerfil(p).conocidos.map((m) => m.daneCode)));
}

export function calendarView(perfiles: readonly TaxProfileView[], today: string, filters: CalendarFilters): CalendarView {
  const own = userMunicipalities(perfiles);
  const municipios = municipiosDelCalendario();
  const municipalityOptions: CalendarOption[] = [
    { valor: "", texto: `Todos (${municipios.length})` },
    ...municipios.map((m) => ({ valor: m.daneCode, texto: `${own.has(m.daneCode) ? STAR : ""}${m.municipio} (${m.eventos})` })),
  ];
  const obligationOptions: CalendarOption[] = [{ valor: "", texto: "Todas" }, ...calendarObligations.map((o) => ({ valor: o, texto: o }))];
  const filtered = filtrarCalendario(filters.municipio, filters.obligacion)
    .map((entrada) => ({ entrada, estado: calendarRowStatus(entrada, today), estrella: own.has(entrada.daneCode) }));
  // Rows without a date are never hidden: only a known past date is.
  const filas = filters.mostrarVencidas ? filtered : filtered.filter((f) => f.estado !== "vencido");
  const hidden = filtered.length - filas.length;
  return {
    opcionesMunicipio: municipalityOptions,
    opcionesObligacion: obligationOptions,
    filas,
    ocultas: hidden,
    etiquetaVencidas: "Mostrar fechas ya vencidas" + (!filters.mostrarVencidas && hidden > 0 ? ` (${hidden} ocultas)` : ""),
    lineaCuenta: `${filas.length} fecha(s) · ${calendarioIca.length} leídas en total de ${municipios.length} municipios. ★ = municipio de alguno de tus perfiles.`,
  };
}

const SHORT_DATE = new Intl.DateTimeFormat("es-CO", { day: "numeric", month: "short", year: "numeric" });

/** A YYYY-MM-DD date in the es-CO short form, taken at local noon so that no time zone moves the day. */
export function shortDate(iso: string): string {
  const [y, m, d] = iso.split("-").map(Number);
  return SHORT_DATE.format(new Date(y, m - 1, d, 12));
}

/** The date cell: one date, or a range when its last day differs from its first. */
export function dueText(entrada: Pick<CalendarEntry, "vence" | "venceHasta">): string | undefined {
  if (entrada.vence === undefined) return undefined;
  const hasta = entrada.venceHasta !== undefined && entrada.venceHasta !== entrada.vence ? ` al ${shortDate(entrada.venceHasta)}` : "";
  return shortDate(entrada.vence) + hasta;
}

/** A source title longer than 90 characters is cut to its first 88 and "…". */
export function shortTitle(titulo: string): string {
  return titulo.length > 90 ? titulo.slice(0, 88) + "…" : titulo;
}
