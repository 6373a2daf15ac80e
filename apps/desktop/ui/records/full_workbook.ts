// "Descargar todo en Excel": every section of the records model in one
// workbook. The agenda and its month calendars are always there, so the file
// has the same shape before the first phone sync as after.
import { avisar } from "../base/commands";
import { today_local } from "../base/format";
import type { RecordsModel, SeccionId } from "../base/records_model";
import { section_columns, record_sections } from "../base/sections";
import { agenda_sheet, legend_sheet, month_sheets } from "./agenda_sheets";
import { invoice_sheets } from "./invoice_sheets";
import { report_file_name, save_excel } from "../base/export/save";
import { table_sheet } from "./table_sheet";
import { build_workbook, type SheetSpec } from "../base/export/xlsx";

const MONTHS_AHEAD = 3;
const TABLE_SECTIONS: readonly SeccionId[] = ["proveedores", "calculos", "perfiles"];

// The sheet of a section is named by the first word of its title (Proveedores, Cálculos, Perfiles).
export function section_sheet_name(id: SeccionId): string {
  const titulo = record_sections.find((s) => s.id === id)?.titulo ?? id;
  return titulo.split(" ")[0];
}

export function full_workbook_sheets(model: RecordsModel, today: string): SheetSpec[] {
  const year = Number(today.slice(0, 4));
  const month0 = Number(today.slice(5, 7)) - 1;
  const sheets = [agenda_sheet(model.agenda, today), ...month_sheets(model.agenda, year, month0, MONTHS_AHEAD, today)];
  if (model.facturas.length > 0) sheets.push(...invoice_sheets(model.facturas));
  for (const id of TABLE_SECTIONS) {
    const records = model[id];
    if (records.length === 0) continue;
    const columns = section_columns[id];
    sheets.push(table_sheet(section_sheet_name(id), columns, records.map((r) => columns.map((c) => c.valor(r)))));
  }
  sheets.push(legend_sheet());
  return sheets;
}

export function full_workbook(model: RecordsModel, today: string): Uint8Array {
  return build_workbook(full_workbook_sheets(model, today));
}

// Never rejects: a workbook that cannot be built ends in the same notice as a failed save.
export async function download_full_workbook(model: RecordsModel): Promise<void> {
  const today = today_local();
  let bytes: Uint8Array;
  try {
    bytes = full_workbook(model, today);
  } catch (e) {
    avisar({ texto: `No se pudo guardar: ${e instanceof Error ? e.message : String(e)}`, error: true });
    return;
  }
  await save_excel(report_file_name("Todo", today), bytes);
}
