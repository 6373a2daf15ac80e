// The five data sections and the columns each shows. The rail, the home
// counters, the records browser and the all-records workbook all read these
// tables, so a column's text is the same on screen and in a spreadsheet.
import type { IconName } from "./icons";
import { formatInteger } from "../rules";
import { datePart, fieldValue, objectOrEmpty, textOf, type Loose } from "./format";
import {
  agendaDate, agendaStatusLabels, agendaTypeLabels, financeKindLabels, invoiceOriginLabels, invoiceStatusLabels,
  labelOrCode, priorityLabels, senderLabel,
} from "./labels";
import type { SectionRecord, SectionId } from "./records_model";

export interface SectionDef {
  id: SectionId;
  titulo: string;
  icono: IconName;
  vacio: string; // the text of the empty browser
  tipos: readonly string[];
}

export const recordSections: readonly SectionDef[] = [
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

export interface ColumnDef {
  titulo: string;
  valor: (r: SectionRecord) => string;
  filtro: boolean; // the browser offers a filter of the column's values
  num: boolean; // amounts or counts: right-aligned, sorted as numbers, numeric cells in spreadsheets
}

function col(titulo: string, valor: (r: SectionRecord) => string, flags: { filtro?: boolean; num?: boolean } = {}): ColumnDef {
  return { titulo, valor, filtro: flags.filtro ?? false, num: flags.num ?? false };
}

const campo = (r: SectionRecord, key: string): unknown => fieldValue(objectOrEmpty(r.d.fields)[key]);

// The document number, then "-" and the check digit when there is one (a number 0 is none).
export function documentText(d: Loose): string {
  const dv = d.verificationDigit;
  const hasDv = (typeof dv === "string" && dv !== "") || (typeof dv === "number" && dv !== 0);
  return textOf(d.documentNumber) + (hasDv ? `-${textOf(dv)}` : "");
}

function calculationInputs(inputs: unknown): string {
  return Object.entries(objectOrEmpty(inputs)).map(([k, v]) => `${k}: ${textOf(v)}`).join(" · ");
}

const isFinance = (r: SectionRecord) => r.tipo === "finance_record";

export const sectionColumns: Readonly<Record<SectionId, readonly ColumnDef[]>> = {
  facturas: [
    col("Fecha", (r) => datePart(campo(r, "issueDate")) || datePart(r.d.createdAt)),
    col("N.º factura", (r) => textOf(campo(r, "invoiceNumber"))),
    col("Emisor", (r) => textOf(campo(r, "issuerName")), { filtro: true }),
    col("NIT emisor", (r) => textOf(campo(r, "issuerDocument"))),
    col("Subtotal", (r) => formatInteger(campo(r, "subtotal")), { num: true }),
    col("IVA", (r) => formatInteger(campo(r, "vat")), { num: true }),
    col("Total", (r) => formatInteger(campo(r, "total")), { num: true }),
    col("Concepto", (r) => textOf(r.d.conceptCode)),
    col("Estado", (r) => labelOrCode(invoiceStatusLabels, r.d.status), { filtro: true }),
    col("Origen", (r) => labelOrCode(invoiceOriginLabels, r.d.origin), { filtro: true }),
    col("Remitente", (r) => senderLabel(r.d.remitente), { filtro: true }),
    col("CUFE", (r) => textOf(campo(r, "cufe"))),
    col("Nota", (r) => textOf(r.d.note)),
  ],
  proveedores: [
    col("Proveedor", (r) => textOf(r.d.legalName)),
    col("Documento", (r) => documentText(r.d)),
    col("Operaciones", (r) => textOf(r.d.operationCount), { num: true }),
    col("Última operación", (r) => datePart(r.d.lastOperationAt)),
    col("Último concepto", (r) => textOf(r.d.lastConceptCode)),
    col("Nota", (r) => textOf(r.d.note)),
  ],
  agenda: [
    col("Fecha", (r) => agendaDate(r.d)),
    col("Tipo", (r) => labelOrCode(agendaTypeLabels, r.d.type), { filtro: true }),
    col("Título", (r) => textOf(r.d.title)),
    col("Perfil", (r) => r.perfil ?? "", { filtro: true }),
    col("Estado", (r) => labelOrCode(agendaStatusLabels, r.d.status), { filtro: true }),
    col("Prioridad", (r) => labelOrCode(priorityLabels, r.d.priority), { filtro: true }),
    col("Lugar", (r) => textOf(r.d.location)),
    col("Descripción", (r) => textOf(r.d.description)),
  ],
  calculos: [
    col("Fecha", (r) => datePart(r.d.createdAt)),
    col("Herramienta", (r) => isFinance(r)
      ? `Finanzas · ${labelOrCode(financeKindLabels, r.d.kind)}`
      : `Cálculo · ${textOf(r.d.kind)}`, { filtro: true }),
    col("Nombre / resultado", (r) => textOf(isFinance(r) ? r.d.name : r.d.resultLabel)),
    col("Valor", (r) => (isFinance(r) ? "" : formatInteger(r.d.resultAmount)), { num: true }),
    col("Explicación", (r) => textOf(r.d.explanation)),
    col("Datos de entrada", (r) => (isFinance(r) ? textOf(r.d.inputsJson) : calculationInputs(r.d.inputs))),
    col("Versión de reglas", (r) => textOf(r.d.ruleSetVersion) || textOf(r.d.engineVersion)),
  ],
  perfiles: [
    col("Perfil", (r) => textOf(r.d.legalName) || textOf(r.d.displayName)),
    col("Clase", (r) => (r.tipo === "tax_profile" ? "Perfil tributario" : "Perfil de trabajo"), { filtro: true }),
    col("Documento", (r) => documentText(r.d)),
    col("Persona", (r) => textOf(r.d.personType) || textOf(r.d.kind)),
    col("Rol", (r) => textOf(r.d.role)),
  ],
};
