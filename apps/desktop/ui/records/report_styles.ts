// The styles, names and cells the report workbooks share, so that every sheet
// heads, totals and colours its rows the same way.
import { excel_serial_date } from "../base/format";
import { agenda_state_colours, type AgendaState } from "../base/labels";
import type { CellObject, CellStyle } from "../base/export/xlsx";

export const header_style: CellStyle = {
  fill: "0B1B2B", color: "FFFFFF", bold: true, borde: true, v: "center", h: "left", wrap: true,
};
export const numeric_header_style: CellStyle = { ...header_style, h: "right" };
export const body_style: CellStyle = { borde: true, v: "center" };
export const totals_style: CellStyle = { bold: true, fill: "EBEFEE", borde: true };

export const HEADER_HEIGHT = 22;

export function state_style(state: AgendaState, extra: CellStyle = {}): CellStyle {
  const c = agenda_state_colours[state];
  return { fill: c.fill, color: c.text, borde: true, v: "center", ...(state === "cancelado" ? { strike: true } : {}), ...extra };
}

export const MONTH_NAMES = [
  "Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio",
  "Julio", "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre",
];
export const WEEKDAY_NAMES = ["Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado", "Domingo"];

const DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

// Monday 0 … Sunday 6 of a calendar date; the weekday of a date is the same in every time zone.
export function weekday_index(year: number, month0: number, day: number): number {
  const date = new Date(0);
  date.setUTCFullYear(year, month0, day);
  return (date.getUTCDay() + 6) % 7;
}

export function weekday_name(date: string): string {
  const m = DATE.exec(date.slice(0, 10));
  if (!m) return "";
  return WEEKDAY_NAMES[weekday_index(Number(m[1]), Number(m[2]) - 1, Number(m[3]))];
}

// A date as a serial day shown dd/mm/yyyy; a text that is no date stays text, an empty one an empty styled cell.
export function date_cell(date: string, style: CellStyle): CellObject {
  const e: CellStyle = { ...style, fmt: "fecha", h: "left" };
  if (date === "") return { e };
  return { v: excel_serial_date(date) ?? date, e };
}

export function header_row(titles: readonly string[], numeric: (i: number) => boolean = () => false): CellObject[] {
  return titles.map((t, i) => ({ v: t, e: numeric(i) ? numeric_header_style : header_style }));
}
