// The shapes of the municipal calendar: a due date with its source and how firm
// it is, and the four states a date can be in against today.

export type SourceLevel = "documento_oficial" | "resumen_por_contrastar" | "fuente_secundaria";

export const calendarObligations = [
  "ReteICA", "Autorretención ICA", "ICA anual", "ICA bimestral", "ICA semestral", "Avisos y tableros",
] as const;
export type CalendarObligation = (typeof calendarObligations)[number];

/** One row as the calendar workbook takes it. */
export interface CalendarRow {
  municipio: string;
  obligacion: string;
  periodo: string;
  vence?: string;
  venceHasta?: string;
  regla?: string;
  nivel: SourceLevel;
  /** The source document's title, and its address once it is known (no link without one). */
  fuente: { titulo: string; url?: string };
  nota?: string;
}

export interface CalendarEntry extends CalendarRow {
  id: string;
  daneCode: string;
  obligacion: CalendarObligation;
}

export type DueDateStatus = "sin_fecha" | "vencido" | "proximo" | "vigente";

export const levelLabels: Readonly<Record<SourceLevel, string>> = {
  documento_oficial: "Documento oficial",
  resumen_por_contrastar: "Resumen por contrastar",
  fuente_secundaria: "Fuente secundaria",
};

/** The badge style of each level. */
export const levelClasses: Readonly<Record<SourceLevel, string>> = {
  documento_oficial: "nivel doc",
  resumen_por_contrastar: "nivel res",
  fuente_secundaria: "nivel sec",
};

/** The mark and the row style of each state; plain states have neither. */
export const statusMarks: Readonly<Record<DueDateStatus, { marca?: string; clase?: string }>> = {
  sin_fecha: {},
  vencido: { marca: "Vencida", clase: "ev-vencido" },
  proximo: { marca: "Próxima", clase: "ev-pronto" },
  vigente: {},
};
