// The styles, names and cells the report workbooks share, so that every sheet
// heads, totals and colours its rows the same way.
import { excelSerialDate } from "../base/format";
import { agendaStateColours, type AgendaState } from "../base/labels";
import type { CellObject, CellStyle } from "../base/export/xlsx";

export const headerStyle: CellStyle = {
  fill: "0B1B2B", color: "FFFFFF", bold: true, borde: true, v: "center", h: "left", wrap: true,
};
export const numericHeaderStyle: CellStyle = { ...headerStyle, h: "right" };
export const bodyStyle: CellStyle = { borde: true, v: "center" };
export const totalsStyle: CellStyle = { bold: true, fill: "EBEFEE", borde: true };

export const HEADER_HEIGHT = 22;

export function stateStyle(state: AgendaState, extra: CellStyle = {}): CellStyle {
  const c = agendaStateColours[state];
  return { fill: c.fill, color: c.text, borde: true, v: "center", ...(state === "cancelado" ? { strike: true } : {}), ...extra };
}

export const MONTH_NAMES = [
  "Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio",
  "Julio", "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre",
];
export const WEEKDAY_NAMES = ["Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado", "Domingo"];

const DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

// Monday 0 … Sunday 6 of a calendar date; the weekday of a date is the same in every time zone.
export function weekdayIndex(year: number, month0: number, day: number): number {
  const date = new Date(0);
  date.setUTCFullYear(year, month0, day);
  return (date.getUTCDay() + 6) % 7;
}

export function weekdayName(date: string): string {
  const m = DATE.exec(date.slice(0, 10));
  if (!m) return "";
  return WEEKDAY_NAMES[weekdayIndex(Number(m[1]), Number(m[2]) - 1, Number(m[3]))];
}

// A date as a serial day shown dd/mm/yyyy; a text that is no date stays text, an empty one an empty styled cell.
export function dateCell(date: string, style: CellStyle): CellObject {
  const e: CellStyle = { ...style, fmt: "fecha", h: "left" };
  if (date === "") return { e };
  return { v: excelSerialDate(date) ?? date, e };
}

export function headerRow(titles: readonly string[], numeric: (i: number) => boolean = () => false): CellObject[] {
  return titles.map((t, i) => ({ v: t, e: numeric(i) ? numericHeaderStyle : headerStyle }));
}
