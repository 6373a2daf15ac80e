// The five data sections and the columns each shows. The rail, the home
// counters, the records browser and the all-records workbook all read these
// tables, so a column's text is the same on screen and in a spreadsheet.
import type { IconName } from "./icons";
import { date_part, field_value, format_integer, object_or_empty, text_of, type Loose } from "./format";
import {
  agenda_date, agenda_status_labels, agenda_type_labels, finance_kind_labels, invoice_origin_labels,
  invoice_status_labels, label_or_code, priority_labels, sender_label,
} from "./labels";
import type { Registro, SeccionId } from "./records_model";

export interface Seccion {
  id: SeccionId;
  titulo: string;
  icono: IconName;
  vacio: string; // the text of the empty browser
  tipos: readonly string[];
}
export type SectionDef = Seccion;

export const seccionesDeDatos: readonly Seccion[] = [
  { id: "facturas", titulo: "Facturas", icono: "facturas",
    vacio: "Escanea una factura en RUREV Aze y envíala al redirazora para verla aquí.", tipos: ["invoice_capture"] },
  { id: "proveedores", titulo: "Proveedores", icono: "proveedores",
    vacio: "Los proveedores se crean al analizar facturas en RUREV Aze.", tipos: ["supplier"] },
  { id: "agenda", titulo: "Agenda y vencimientos", icono: "agenda",
    vacio: "Crea vencimientos o tareas en la Agenda de RUREV Aze y envíalos aquí.", tipos: ["organizer_item"] },
  { id: "calculos", titulo: "Cálculos e historial", icono: "calculos",
    vacio: "Guarda cálculos en RUREV Aze y envíalos para consultarlos aquí.", tipos: ["calculation", "finance_record"] },
  { id: "perfiles", titulo: "Perfiles", icono: "perfiles",
    vacio: "Tus perfiles de trabajo y tributarios llegan al vincular el teléfono.", tipos: ["workspace_profile", "tax_profile"] },
];
export const record_sections = seccionesDeDatos;

export interface Columna {
  titulo: string;
  valor: (r: Registro) => string;
  filtro: boolean; // the browser offers a filter of the column's values
  num: boolean; // amounts or counts: right-aligned, sorted as numbers, numeric cells in spreadsheets
}
export type ColumnDef = Columna;

function col(titulo: string, valor: (r: Registro) => string, flags: { filtro?: boolean; num?: boolean } = {}): Columna {
  return { titulo, valor, filtro: flags.filtro ?? false, num: flags.num ?? false };
}

const campo = (r: Registro, key: string): unknown => field_value(object_or_empty(r.d.fields)[key]);

// The document number, then "-" and the check digit when there is one (a number 0 is none).
export function document_text(d: Loose): string {
  const dv = d.verificationDigit;
  const hasDv = (typeof dv === "string" && dv !== "") || (typeof dv === "number" && dv !== 0);
  return text_of(d.documentNumber) + (hasDv ? `-${text_of(dv)}` : "");
}

function calculationInputs(inputs: unknown): string {
  return Object.entries(object_or_empty(inputs)).map(([k, v]) => `${k}: ${text_of(v)}`).join(" · ");
}

const esFinanzas = (r: Registro) => r.tipo === "finance_record";

export const columnasPorSeccion: Readonly<Record<SeccionId, readonly Columna[]>> = {
  facturas: [
    col("Fecha", (r) => date_part(campo(r, "issueDate")) || date_part(r.d.createdAt)),
    col("N.º factura", (r) => text_of(campo(r, "invoiceNumber"))),
    col("Emisor", (r) => text_of(campo(r, "issuerName")), { filtro: true }),
    col("NIT emisor", (r) => text_of(campo(r, "issuerDocument"))),
    col("Subtotal", (r) => format_integer(campo(r, "subtotal")), { num: true }),
    col("IVA", (r) => format_integer(campo(r, "vat")), { num: true }),
    col("Total", (r) => format_integer(campo(r, "total")), { num: true }),
    col("Concepto", (r) => text_of(r.d.conceptCode)),
    col("Estado", (r) => label_or_code(invoice_status_labels, r.d.status), { filtro: true }),
    col("Origen", (r) => label_or_code(invoice_origin_labels, r.d.origin), { filtro: true }),
    col("Remitente", (r) => sender_label(r.d.remitente), { filtro: true }),
    col("CUFE", (r) => text_of(campo(r, "cufe"))),
    col("Nota", (r) => text_of(r.d.note)),
  ],
  proveedores: [
    col("Proveedor", (r) => text_of(r.d.legalName)),
    col("Documento", (r) => document_text(r.d)),
    col("Operaciones", (r) => text_of(r.d.operationCount), { num: true }),
    col("Última operación", (r) => date_part(r.d.lastOperationAt)),
    col("Último concepto", (r) => text_of(r.d.lastConceptCode)),
    col("Nota", (r) => text_of(r.d.note)),
  ],
  agenda: [
    col("Fecha", (r) => agenda_date(r.d)),
    col("Tipo", (r) => label_or_code(agenda_type_labels, r.d.type), { filtro: true }),
    col("Título", (r) => text_of(r.d.title)),
    col("Perfil", (r) => r.perfil ?? "", { filtro: true }),
    col("Estado", (r) => label_or_code(agenda_status_labels, r.d.status), { filtro: true }),
    col("Prioridad", (r) => label_or_code(priority_labels, r.d.priority), { filtro: true }),
    col("Lugar", (r) => text_of(r.d.location)),
    col("Descripción", (r) => text_of(r.d.description)),
  ],
  calculos: [
    col("Fecha", (r) => date_part(r.d.createdAt)),
    col("Herramienta", (r) => esFinanzas(r)
      ? `Finanzas · ${label_or_code(finance_kind_labels, r.d.kind)}`
      : `Cálculo · ${text_of(r.d.kind)}`, { filtro: true }),
    col("Nombre / resultado", (r) => text_of(esFinanzas(r) ? r.d.name : r.d.resultLabel)),
    col("Valor", (r) => (esFinanzas(r) ? "" : format_integer(r.d.resultAmount)), { num: true }),
    col("Explicación", (r) => text_of(r.d.explanation)),
    col("Datos de entrada", (r) => (esFinanzas(r) ? text_of(r.d.inputsJson) : calculationInputs(r.d.inputs))),
    col("Versión de reglas", (r) => text_of(r.d.ruleSetVersion) || text_of(r.d.engineVersion)),
  ],
  perfiles: [
    col("Perfil", (r) => text_of(r.d.legalName) || text_of(r.d.displayName)),
    col("Clase", (r) => (r.tipo === "tax_profile" ? "Perfil tributario" : "Perfil de trabajo"), { filtro: true }),
    col("Documento", (r) => document_text(r.d)),
    col("Persona", (r) => text_of(r.d.personType) || text_of(r.d.kind)),
    col("Rol", (r) => text_of(r.d.role)),
  ],
};
export const section_columns = columnasPorSeccion;
