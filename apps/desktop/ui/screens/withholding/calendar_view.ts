// What the calendar screen shows, worked out apart from the drawing: the
// filter options with the star on the user's municipalities, the visible rows
// with their states, how many past rows are hidden, and the texts around them.
import type { TaxProfileView } from "../../withholding/profiles";
import { calendarRowStatus, filtrarCalendario, municipiosDelCalendario } from "../../municipal/calendar";
import { calendarioIca } from "../../municipal/calendar_data";
import type { CalendarEntry, EstadoFecha } from "../../municipal/calendar_types";
import { obligacionesCalendario } from "../../municipal/calendar_types";
import { municipiosDelPerfil } from "../../municipal/ica_register";

export const ESTRELLA = "★ ";

export interface FiltrosCalendario {
  /** A DANE code, or empty for all. */
  municipio: string;
  /** An obligation, or empty for all. */
  obligacion: string;
  mostrarVencidas: boolean;
}

export const filtrosIniciales: FiltrosCalendario = { municipio: "", obligacion: "", mostrarVencidas: false };

export interface Opcion {
  valor: string;
  texto: string;
}

export interface FilaVista {
  entrada: CalendarEntry;
  estado: EstadoFecha;
  estrella: boolean;
}

export interface VistaCalendario {
  opcionesMunicipio: Opcion[];
  opcionesObligacion: Opcion[];
  filas: FilaVista[];
  ocultas: number;
  etiquetaVencidas: string;
  lineaCuenta: string;
}

/** The DANE codes of the known municipalities of all the profiles together. */
export function municipiosDeUsuario(perfiles: readonly TaxProfileView[]): Set<string> {
  return new Set(perfiles.flatMap((p) => municipiosDelPerfil(p).conocidos.map((m) => m.daneCode)));
}

export function vistaCalendario(perfiles: readonly TaxProfileView[], hoy: string, filtros: FiltrosCalendario): VistaCalendario {
  const propios = municipiosDeUsuario(perfiles);
  const municipios = municipiosDelCalendario();
  const opcionesMunicipio: Opcion[] = [
    { valor: "", texto: `Todos (${municipios.length})` },
    ...municipios.map((m) => ({ valor: m.daneCode, texto: `${propios.has(m.daneCode) ? ESTRELLA : ""}${m.municipio} (${m.eventos})` })),
  ];
  const opcionesObligacion: Opcion[] = [{ valor: "", texto: "Todas" }, ...obligacionesCalendario.map((o) => ({ valor: o, texto: o }))];
  const filtradas = filtrarCalendario(filtros.municipio, filtros.obligacion)
    .map((entrada) => ({ entrada, estado: calendarRowStatus(entrada, hoy), estrella: propios.has(entrada.daneCode) }));
  // Rows without a date are never hidden: only a known past date is.
  const filas = filtros.mostrarVencidas ? filtradas : filtradas.filter((f) => f.estado !== "vencido");
  const ocultas = filtradas.length - filas.length;
  return {
    opcionesMunicipio,
    opcionesObligacion,
    filas,
    ocultas,
    etiquetaVencidas: "Mostrar fechas ya vencidas" + (!filtros.mostrarVencidas && ocultas > 0 ? ` (${ocultas} ocultas)` : ""),
    lineaCuenta: `${filas.length} fecha(s) · ${calendarioIca.length} leídas en total de ${municipios.length} municipios. ★ = municipio de alguno de tus perfiles.`,
  };
}

const FECHA_CORTA = new Intl.DateTimeFormat("es-CO", { day: "numeric", month: "short", year: "numeric" });

/** A YYYY-MM-DD date in the es-CO short form, taken at local noon so that no time zone moves the day. */
export function fechaCorta(iso: string): string {
  const [y, m, d] = iso.split("-").map(Number);
  return FECHA_CORTA.format(new Date(y, m - 1, d, 12));
}

/** The date cell: one date, or a range when its last day differs from its first. */
export function textoVence(entrada: Pick<CalendarEntry, "vence" | "venceHasta">): string | undefined {
  if (entrada.vence === undefined) return undefined;
  const hasta = entrada.venceHasta !== undefined && entrada.venceHasta !== entrada.vence ? ` al ${fechaCorta(entrada.venceHasta)}` : "";
  return fechaCorta(entrada.vence) + hasta;
}

/** A source title longer than 90 characters is cut to its first 88 and "…". */
export function tituloCorto(titulo: string): string {
  return titulo.length > 90 ? titulo.slice(0, 88) + "…" : titulo;
}
