// The "Calendario municipal" sub-tab: the 2026 municipal dates as read, filtered
// by municipality and obligation, past ones hidden unless asked, each with how
// firm it is and a link to its source. The view model does the work.
import type { VNode } from "preact";
import { useId, useState } from "preact/hooks";
import { ScrollBox } from "../../base/keyboard/scroll_area";
import { calendarWorkbookSheets } from "../../records/calendar_workbook";
import { reportFileName, saveWorkbook } from "../../base/export/save";
import { todayLocal } from "../../base/format";
import type { TaxProfileView } from "../../withholding/profiles";
import { BotonCopiarEnlace } from "./copy_link_button";
import type { CalendarEntry } from "../../municipal/calendar_types";
import { levelClasses, levelLabels, statusMarks } from "../../municipal/calendar_types";
import { CheckField, FilterBar, FilterSelect, type Option } from "../../base/fields/form_kit";
import { STAR, initialCalendarFilters, dueText, shortTitle, calendarView, type CalendarViewRow, type CalendarFilters, type CalendarOption } from "./calendar_view";

export interface MunicipalCalendarProps {
  perfiles: readonly TaxProfileView[];
  /** Saves the visible rows, in screen order; the calendar workbook by default. */
  descargar?: (filas: readonly CalendarEntry[], today: string) => void;
}

/** The calendar workbook in the Downloads folder; the notice tells how it went. */
export function downloadCalendar(filas: readonly CalendarEntry[], today: string): void {
  void saveWorkbook(reportFileName("Calendario_ICA", today), () => calendarWorkbookSheets(filas, today));
}

const asOptions = (list: readonly CalendarOption[]): Option[] => list.map((o) => ({ value: o.valor, label: o.texto }));

function CalendarRow({ fila }: { fila: CalendarViewRow }): VNode {
  const e = fila.entrada;
  const marca = statusMarks[fila.estado];
  const vence = dueText(e);
  return (
    <tr class={marca.clase}>
      <td>{fila.estrella ? STAR : ""}{e.municipio}</td>
      <td>{e.obligacion}</td>
      <td>
        {e.periodo}
        {e.nota !== undefined ? <div class="nota">{e.nota}</div> : null}
      </td>
      <td>
        {vence !== undefined ? <strong>{vence}</strong> : <span class="tenue">Sin fecha única</span>}
        {marca.marca !== undefined ? <> <span class={`pastilla ${marca.clase ?? ""}`}>{marca.marca}</span></> : null}
        {e.regla !== undefined ? <div class="nota">{e.regla}</div> : null}
      </td>
      <td>
        <span class={levelClasses[e.nivel]}>{levelLabels[e.nivel]}</span>
        <div class="tenue" title={e.fuente.titulo}>{shortTitle(e.fuente.titulo)}</div>
        {e.fuente.url !== undefined ? <BotonCopiarEnlace url={e.fuente.url} /> : null}
      </td>
    </tr>
  );
}

export function MunicipalCalendar({ perfiles, descargar = downloadCalendar }: MunicipalCalendarProps): VNode {
  const [filters, setFilters] = useState<CalendarFilters>(initialCalendarFilters);
  const today = todayLocal();
  const v = calendarView(perfiles, today, filters);
  const changeFilters = (part: Partial<CalendarFilters>) => setFilters({ ...filters, ...part });
  const heading = useId();
  // The table holds no control: where it is wider than its box, the box is a stop of the keyboard's.
  return (
    <section class="calendario">
      <header>
        <h2 id={heading}>Calendario municipal</h2>
        <p class="tenue">Fechas de ReteICA, ICA y avisos y tableros que ZUNDA pudo leer de las resoluciones de cada municipio para 2026. No incluye predial.</p>
      </header>
      <p class="advertencia">Confirma siempre la fecha en el documento fuente antes de presentar o pagar: algunas salen de resúmenes o de sitios que no son del municipio, y un municipio puede modificar su calendario durante el año.</p>
      <FilterBar label="Filtros del calendario">
        <FilterSelect label="Municipio" value={filters.municipio} options={asOptions(v.opcionesMunicipio)}
          onChange={(municipio) => changeFilters({ municipio })} />
        <FilterSelect label="Obligación" value={filters.obligacion} options={asOptions(v.opcionesObligacion)}
          onChange={(obligacion) => changeFilters({ obligacion })} />
        <CheckField label={v.etiquetaVencidas} checked={filters.mostrarVencidas} onChange={(mostrarVencidas) => changeFilters({ mostrarVencidas })} />
        <button type="button" class="btn" disabled={v.filas.length === 0} onClick={() => descargar(v.filas.map((f) => f.entrada), today)}>
          Descargar Excel
        </button>
      </FilterBar>
      <p class="tenue">{v.lineaCuenta}</p>
      <ScrollBox class="tabla-caja" axis="x" labelledBy={heading}>
      <table class="tabla">
        <thead>
          <tr><th>Municipio</th><th>Obligación</th><th>Periodo</th><th>Vence</th><th>Qué tan firme es y de dónde sale</th></tr>
        </thead>
        <tbody>
          {v.filas.map((f) => <CalendarRow key={f.entrada.id} fila={f} />)}
        </tbody>
      </table>
      </ScrollBox>
      {v.filas.length === 0 ? <p class="vacio">Ninguna fecha con estos filtros. Prueba «Mostrar fechas ya vencidas» o cambia el municipio.</p> : null}
    </section>
  );
}
