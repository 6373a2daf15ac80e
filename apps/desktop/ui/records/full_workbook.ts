// "Descargar todo en Excel": every section of the records model in one
// workbook. The agenda and its month calendars are always there, so the file
// has the same shape before the first phone sync as after.
import { todayLocal } from "../base/format";
import type { RecordsModel, SectionId } from "../base/records_model";
import { sectionColumns, recordSections } from "../base/sections";
import { agendaSheet, legendSheet, monthSheets } from "./agenda_sheets";
import { invoiceSheets } from "./invoice_sheets";
import { reportFileName, saveWorkbook } from "../base/export/save";
import { tableSheet } from "./table_sheet";
import { buildWorkbook, type SheetSpec } from "../base/export/xlsx";

const MONTHS_AHEAD = 3;
const TABLE_SECTIONS: readonly SectionId[] = ["proveedores", "calculos", "perfiles"];

// The sheet of a section is named by the first word of its title (Proveedores, Cálculos, Perfiles).
export function sectionSheetName(id: SectionId): string {
  const titulo = recordSections.find((s) => s.id === id)?.titulo ?? id;
  return titulo.split(" ")[0];
}

export function fullWorkbookSheets(model: RecordsModel, today: string): SheetSpec[] {
  const year = Number(today.slice(0, 4));
  const month0 = Number(today.slice(5, 7)) - 1;
  const sheets = [agendaSheet(model.agenda, today), ...monthSheets(model.agenda, year, month0, MONTHS_AHEAD, today)];
  if (model.facturas.length > 0) sheets.push(...invoiceSheets(model.facturas));
  for (const id of TABLE_SECTIONS) {
    const records = model[id];
    if (records.length === 0) continue;
    const columns = sectionColumns[id];
    sheets.push(tableSheet(sectionSheetName(id), columns, records.map((r) => columns.map((c) => c.valor(r)))));
  }
  sheets.push(legendSheet());
  return sheets;
}

export function fullWorkbook(model: RecordsModel, today: string): Uint8Array {
  return buildWorkbook(fullWorkbookSheets(model, today));
}

export async function downloadFullWorkbook(model: RecordsModel): Promise<void> {
  const today = todayLocal();
  await saveWorkbook(reportFileName("Todo", today), () => fullWorkbookSheets(model, today));
}
