// The pure side of the municipal calendar: the state of a due date against
// today, the filtered and ordered rows, and the municipalities it covers.
import { daysBetween } from "../rules";
import { calendarioIca } from "./calendar_data";
import type { CalendarEntry, CalendarRow, EstadoFecha } from "./calendar_types";

/** Days ahead that still count as near: a date 15 days away is near, 16 is not. */
const DIAS_PROXIMO = 15;

/** A range is judged by its last day; a row without a date has no state to judge. */
export function calendarRowStatus(fila: Pick<CalendarRow, "vence" | "venceHasta">, hoy: string): EstadoFecha {
  const fin = fila.venceHasta ?? fila.vence;
  if (fin === undefined) return "sin_fecha";
  if (fin < hoy) return "vencido";
  return daysBetween(hoy, fin) <= DIAS_PROXIMO ? "proximo" : "vigente";
}


/** Rows without a date sort last. */
function claveFecha(fila: CalendarEntry): string {
  return fila.vence ?? "9999";
}

export function ordenarCalendario<T extends CalendarEntry>(filas: readonly T[]): T[] {
  // Array.prototype.sort is stable, so rows equal in both keys keep their data order.
  return [...filas].sort((a, b) => {
    const fa = claveFecha(a);
    const fb = claveFecha(b);
    if (fa !== fb) return fa < fb ? -1 : 1;
    return a.obligacion.localeCompare(b.obligacion, "es");
  });
}

/** An absent or empty filter matches every row. */
export function filtrarCalendario(daneCode?: string, obligacion?: string, filas: readonly CalendarEntry[] = calendarioIca): CalendarEntry[] {
  return ordenarCalendario(filas.filter((f) =>
    (!daneCode || f.daneCode === daneCode) && (!obligacion || f.obligacion === obligacion)));
}

export interface MunicipioCalendario {
  daneCode: string;
  municipio: string;
  eventos: number;
}

export function municipiosDelCalendario(filas: readonly CalendarEntry[] = calendarioIca): MunicipioCalendario[] {
  const porCodigo = new Map<string, MunicipioCalendario>();
  for (const f of filas) {
    const m = porCodigo.get(f.daneCode);
    if (m) m.eventos += 1;
    else porCodigo.set(f.daneCode, { daneCode: f.daneCode, municipio: f.municipio, eventos: 1 });
  }
  return [...porCodigo.values()].sort((a, b) => a.municipio.localeCompare(b.municipio, "es"));
}
