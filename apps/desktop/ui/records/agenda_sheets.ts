// The agenda's sheets: the list with each item's state colour and the days
// left (a formula, so it follows the date the file is opened on), the legend
// of the colours, and one Monday-first calendar grid per month.
import { dayDifference, excelSerialDate, textOf } from "../base/format";
import { daysInMonth } from "../rules";
import {
  AGENDA_STATES, agendaDate, agendaState, agendaStateColours, agendaStateLabels, agendaStatusLabels,
  agendaTypeLabels, labelOrCode, priorityLabels, type AgendaState,
} from "../base/labels";
import type { SectionRecord } from "../base/records_model";
import {
  bodyStyle, dateCell, headerRow, HEADER_HEIGHT, MONTH_NAMES, stateStyle, WEEKDAY_NAMES, weekdayIndex, weekdayName,
} from "./report_styles";
import type { CellSpec, SheetSpec } from "../base/export/xlsx";

const AGENDA_TITLES = [
  "Fecha", "Día", "Tipo", "Título", "Perfil", "Estado", "Prioridad", "Días restantes", "Lugar", "Notas", "Origen",
];
const DAYS_LEFT = AGENDA_TITLES.indexOf("Días restantes");

function byDate(records: readonly SectionRecord[]): SectionRecord[] {
  return records
    .map((r) => ({ r, fecha: agendaDate(r.d) }))
    .sort((a, b) => (a.fecha < b.fecha ? -1 : a.fecha > b.fecha ? 1 : 0))
    .map((x) => x.r);
}

export function agendaSheet(records: readonly SectionRecord[], today: string): SheetSpec {
  const filas: CellSpec[][] = [headerRow(AGENDA_TITLES, (i) => i === DAYS_LEFT)];
  for (const r of byDate(records)) {
    const d = r.d;
    const row = filas.length + 1;
    const fecha = agendaDate(d);
    const e = stateStyle(agendaState(d, today));
    const estado = labelOrCode(agendaStatusLabels, d.status);
    const priority = textOf(d.priority);
    filas.push([
      dateCell(fecha, e),
      { v: fecha === "" ? "" : weekdayName(fecha), e },
      { v: labelOrCode(agendaTypeLabels, d.type), e },
      { v: textOf(d.title), e: { ...e, bold: true } },
      { v: r.perfil ?? "", e },
      { v: estado, e },
      { v: Object.hasOwn(priorityLabels, priority) ? priorityLabels[priority] : "", e: priority === "high" ? { ...e, bold: true } : e },
      // Only a date cell counts: an empty date, or one kept as text, leaves the
      // cell empty in the cached value and after every recalculation alike.
      {
        f: `IF(AND(F${row}="${agendaStatusLabels.pending}",ISNUMBER(A${row})),A${row}-TODAY(),"")`,
        v: estado === agendaStatusLabels.pending && excelSerialDate(fecha) !== null ? dayDifference(today, fecha) : "",
        e: { ...e, fmt: "entero", h: "right" },
      },
      { v: textOf(d.location), e },
      { v: textOf(d.description), e },
      { v: d.source === "tax_calendar" ? "Calendario oficial" : "Manual", e },
    ]);
  }
  return {
    nombre: "Agenda", filas, anchos: [12, 12, 14, 42, 26, 13, 11, 15, 20, 36, 18],
    altos: { 0: HEADER_HEIGHT }, congelarFilas: 1, filtroEnFila: 0,
  };
}

const STATE_MEANINGS: Readonly<Record<AgendaState, string>> = {
  vencido: "Pendiente con fecha anterior a hoy",
  pronto: "Pendiente que vence en los próximos 7 días",
  pendiente: "Pendiente con fecha posterior a 7 días",
  hecho: "Marcado como completado",
  cancelado: "Cancelado",
};

export function legendSheet(): SheetSpec {
  const filas: CellSpec[][] = [headerRow(["Color", "Significado"])];
  for (const s of AGENDA_STATES) {
    filas.push([{ v: agendaStateLabels[s], e: stateStyle(s, { bold: true }) }, { v: STATE_MEANINGS[s], e: bodyStyle }]);
  }
  filas.push([]);
  filas.push([{
    v: "Los colores se calculan al momento de descargar. La columna «Días restantes» de la hoja Agenda se recalcula sola cada vez que abres el archivo.",
    e: { italic: true, color: "566472" },
  }]);
  return { nombre: "Leyenda", filas, anchos: [26, 52], sinCuadricula: true };
}

const DAY_RECORDS_SHOWN = 6;
const TITLE_CHARS = 38;
const PROFILE_CHARS = 16;
const MAX_ROW_HEIGHT = 409; // the largest row height a spreadsheet accepts

const chars = (text: string, n: number): string => Array.from(text).slice(0, n).join("");
const pad2 = (n: number): string => String(n).padStart(2, "0");

function mark(state: AgendaState): string {
  return state === "hecho" ? "✓" : state === "vencido" ? "!" : "•";
}

function dayCell(day: number, date: string, weekday: number, items: readonly SectionRecord[], today: string): { cell: CellSpec; lines: number } {
  const isToday = date === today;
  const sorted = [...items].sort((a, b) => textOf(a.d.title).localeCompare(textOf(b.d.title), "es"));
  const lines = [isToday ? `${day}  ← HOY` : String(day)];
  for (const r of sorted.slice(0, DAY_RECORDS_SHOWN)) {
    const perfil = r.perfil ?? "";
    lines.push(`${mark(agendaState(r.d, today))} ${chars(textOf(r.d.title), TITLE_CHARS)}`
      + (perfil !== "" ? ` [${chars(perfil, PROFILE_CHARS)}]` : ""));
  }
  if (sorted.length > DAY_RECORDS_SHOWN) lines.push(`+${sorted.length - DAY_RECORDS_SHOWN} más`);

  let urgent: AgendaState | null = null;
  for (const r of items) {
    const s = agendaState(r.d, today);
    if (urgent === null || AGENDA_STATES.indexOf(s) < AGENDA_STATES.indexOf(urgent)) urgent = s;
  }
  const colours = urgent === null
    ? { fill: weekday >= 5 ? "F7F8F8" : "FFFFFF" }
    : { fill: agendaStateColours[urgent].fill, color: agendaStateColours[urgent].text };
  return {
    cell: { v: lines.join("\n"), e: { ...colours, borde: true, wrap: true, v: "top", h: "left", ...(isToday ? { bold: true } : {}) } },
    lines: lines.length,
  };
}

// month0 is 0 for January.
export function monthSheet(records: readonly SectionRecord[], year: number, month0: number, today: string): SheetSpec {
  const byDay = new Map<string, SectionRecord[]>();
  for (const r of records) {
    const fecha = agendaDate(r.d);
    if (fecha === "") continue;
    const list = byDay.get(fecha);
    if (list) list.push(r);
    else byDay.set(fecha, [r]);
  }
  const lead = weekdayIndex(year, month0, 1);
  const days = daysInMonth(year, month0 + 1);
  const weeks = Math.ceil((lead + days) / 7);
  const banner = { fill: "0B1B2B" };
  const filas: CellSpec[][] = [
    [{ v: `${MONTH_NAMES[month0]} ${year}`, e: { ...banner, color: "FFFFFF", bold: true, size: 18, h: "left", v: "center" } },
      ...Array.from({ length: 6 }, () => ({ e: banner }))],
    WEEKDAY_NAMES.map((n) => ({ v: n, e: { fill: "1B3A54", color: "FFFFFF", bold: true, h: "center", borde: true } })),
  ];
  const altos: Record<number, number> = { 0: 32, 1: 20 };
  const prefix = `${String(year).padStart(4, "0")}-${pad2(month0 + 1)}-`;
  for (let w = 0; w < weeks; w++) {
    const row: CellSpec[] = [];
    let tallest = 1;
    for (let x = 0; x < 7; x++) {
      const day = w * 7 + x - lead + 1;
      if (day < 1 || day > days) {
        row.push({ e: { fill: "F0F2F1", borde: true } });
        continue;
      }
      const date = prefix + pad2(day);
      const { cell, lines } = dayCell(day, date, x, byDay.get(date) ?? [], today);
      row.push(cell);
      tallest = Math.max(tallest, lines);
    }
    altos[filas.length] = Math.min(MAX_ROW_HEIGHT, Math.max(70, 15 * tallest + 8));
    filas.push(row);
  }
  return {
    nombre: `${MONTH_NAMES[month0].slice(0, 3)} ${year}`, filas, anchos: Array(7).fill(30), altos,
    combinar: ["A1:G1"], sinCuadricula: true,
  };
}

export function monthSheets(records: readonly SectionRecord[], year: number, month0: number, n: number, today: string): SheetSpec[] {
  const out: SheetSpec[] = [];
  for (let i = 0; i < n; i++) {
    const k = month0 + i;
    out.push(monthSheet(records, year + Math.floor(k / 12), ((k % 12) + 12) % 12, today));
  }
  return out;
}
