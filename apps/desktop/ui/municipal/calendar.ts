// The pure side of the municipal calendar: the state of a due date against
// today, the filtered and ordered rows, and the municipalities it covers.
import { daysBetween } from "../rules";
import { calendarioIca } from "./calendar_data";
import type { CalendarEntry, CalendarRow, DueDateStatus } from "./calendar_types";

/** Days ahead that still count as near: a date 15 days away is near, 16 is not. */
const UPCOMING_DAYS = 15;

/** A range is judged by its last day; a row without a date has no state to judge. */
export function calendarRowStatus(row: Pick<CalendarRow, "vence" | "venceHasta">, today: string): DueDateStatus {
  const end = row.venceHasta ?? row.vence;
  if (end === undefined) return "sin_fecha";
  if (end < today) return "vencido";
  return daysBetween(today, end) <= UPCOMING_DAYS ? "proximo" : "vigente";
}


/** Rows without a date sort last. */
function dateKey(row: CalendarEntry): string {
  return row.vence ?? "9999";
}

export function sortCalendar<T extends CalendarEntry>(filas: readonly T[]): T[] {
  // Array.prototype.sort is stable, so rows equal in both keys keep their data order.
  return [...filas].sort((a, b) => {
    const fa = dateKey(a);
    const fb = dateKey(b);
    if (fa !== fb) return fa < fb ? -1 : 1;
    return a.obligacion.localeCompare(b.obligacion, "es");
  });
}

/** An absent or empty filter matches every row. */
export function filtrarCalendario(daneCode?: string, obligacion?: string, filas: readonly CalendarEntry[] = calendarioIca): CalendarEntry[] {
  return sortCalendar(filas.filter((f) =>
    (!daneCode || f.daneCode === daneCode) && (!obligacion || f.obligacion === obligacion)));
}

export interface CalendarMunicipality {
  daneCode: string;
  municipio: string;
  eventos: number;
}

export function municipiosDelCalendario(filas: readonly CalendarEntry[] = calendarioIca): CalendarMunicipality[] {
  const byCode = new Map<string, CalendarMunicipality>();
  for (const f of filas) {
    const m = byCode.get(f.daneCode);
    if (m) m.eventos += 1;
    else byCode.set(f.daneCode, { daneCode: f.daneCode, municipio: f.municipio, eventos: 1 });
  }
  return [...byCode.values()].sort((a, b) => a.municipio.localeCompare(b.municipio, "es"));
}
