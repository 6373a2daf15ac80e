// Stands in for the all-records workbook ("Descargar todo en Excel") until the
// spreadsheet writer and its sheets exist: it takes the same argument and ends
// the way a failed save does, with an error notice, so the button already
// behaves as it will when saving fails.
import { avisar } from "./commands";
import type { DatosRecibidos } from "./records_model";

export const WORKBOOK_MISSING = "el libro de Excel todavía no está disponible en esta versión";

export async function descargarTodoPendiente(datos: DatosRecibidos): Promise<void> {
  void datos;
  avisar({ texto: `No se pudo guardar: ${WORKBOOK_MISSING}`, error: true });
}
