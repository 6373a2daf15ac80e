// The municipal tax-calendar workbook: the rows the calendar screen shows,
// coloured by how near their date is, and a sheet that says what the dates
// are worth.
import { calendarRowStatus } from "../municipal/calendar";
import { levelLabels, type CalendarRow, type DueDateStatus } from "../municipal/calendar_types";
import { labelOrCode } from "../base/labels";
import { bodyStyle, dateCell, headerRow, HEADER_HEIGHT } from "./report_styles";
import type { CellSpec, CellStyle, SheetSpec } from "../base/export/xlsx";

export const calendarStatusLabels: Readonly<Record<DueDateStatus, string>> = {
  vencido: "Vencida", proximo: "Próxima (15 días)", vigente: "Vigente", sin_fecha: "Sin fecha única",
};

const LEVEL_LABELS: Readonly<Record<string, string>> = {
  documento_oficial: "Documento oficial del municipio",
  resumen_por_contrastar: "Resumen por contrastar",
  fuente_secundaria: "Fuente secundaria (no es del municipio)",
};

// The short labels the calendar screen shows.
export function calendarLevelLabel(nivel: string): string {
  return labelOrCode(levelLabels, nivel);
}

const STATUS_FILL: Partial<Record<DueDateStatus, string>> = { vencido: "F8D7D3", proximo: "FCE9B8" };

const TITLES = [
  "Municipio", "Obligación", "Periodo", "Vence", "Vence hasta", "Regla", "Estado", "Qué tan firme es",
  "Documento fuente", "Enlace", "Nota",
];

export function calendarWorkbookSheets(rows: readonly CalendarRow[], today: string): SheetSpec[] {
  const filas: CellSpec[][] = [headerRow(TITLES)];
  for (const row of rows) {
    const status = calendarRowStatus(row, today);
    const fill = STATUS_FILL[status];
    const e: CellStyle = fill ? { ...bodyStyle, fill } : bodyStyle;
    filas.push([
      { v: row.municipio, e }, { v: row.obligacion, e }, { v: row.periodo, e },
      dateCell(row.vence ?? "", e), dateCell(row.venceHasta ?? "", e),
      { v: row.regla ?? "", e }, { v: calendarStatusLabels[status], e }, { v: labelOrCode(LEVEL_LABELS, row.nivel), e },
      { v: row.fuente.titulo, e }, { v: row.fuente.url ?? "", e }, { v: row.nota ?? "", e },
    ]);
  }
  const calendario: SheetSpec = {
    nombre: "Calendario", filas, anchos: [20, 18, 30, 12, 12, 46, 16, 28, 44, 50, 46],
    altos: { 0: HEADER_HEIGHT }, congelarFilas: 1, filtroEnFila: 0,
  };
  const readme: SheetSpec = {
    nombre: "Léeme",
    anchos: [110],
    sinCuadricula: true,
    filas: [
      [{ v: "Calendario municipal de ICA, ReteICA y avisos y tableros — vigencia 2026", e: { bold: true, size: 14 } }],
      [`Generado el ${today} con las fechas que ZUNDA ha podido leer. No es un calendario oficial.`],
      ["Antes de presentar o pagar, confirma cada fecha en el documento fuente (columna Enlace). Un municipio puede modificar su calendario durante el año."],
      ["Documento oficial = salió de la resolución o decreto publicado por el municipio. Resumen por contrastar = salió de una página oficial resumida o de una lectura parcial. Fuente secundaria = salió de un sitio que no es del municipio."],
      ["No incluye predial ni otros tributos. Los municipios sin filas no tienen todavía calendario leído."],
    ],
  };
  return [calendario, readme];
}
