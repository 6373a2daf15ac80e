// The "Calendario municipal" sub-tab: the 2026 municipal dates as read, filtered
// by municipality and obligation, past ones hidden unless asked, each with how
// firm it is and a link to its source. The view model does the work.
import type { VNode } from "preact";
import { useState } from "preact/hooks";
import { calendarWorkbookSheets } from "../../records/calendar_workbook";
import { buildAndSave, reportFileName } from "../../base/export/save";
import { buildWorkbook } from "../../base/export/xlsx";
import { todayLocal } from "../../base/format";
import type { TaxProfileView } from "../../withholding/profiles";
import { BotonCopiarEnlace } from "./copy_link_button";
import type { CalendarEntry } from "../../municipal/calendar_types";
import { clasesNivel, etiquetasNivel, marcasEstado } from "../../municipal/calendar_types";
import { Select, type Option } from "../../base/form_kit";
import { ESTRELLA, filtrosIniciales, textoVence, tituloCorto, vistaCalendario, type FilaVista, type FiltrosCalendario, type Opcion } from "./calendar_view";

export interface CalendarioMunicipalProps {
  perfiles: readonly TaxProfileView[];
  /** Saves the visible rows, in screen order; the calendar workbook by default. */
  descargar?: (filas: readonly CalendarEntry[], hoy: string) => void;
}

/** The calendar workbook in the Downloads folder; the notice tells how it went. */
export function descargarCalendario(filas: readonly CalendarEntry[], hoy: string): void {
  void buildAndSave(reportFileName("Calendario_ICA", hoy), () => buildWorkbook(calendarWorkbookSheets(filas, hoy)), "Excel");
}

const comoOpciones = (lista: readonly Opcion[]): Option[] => lista.map((o) => ({ value: o.valor, label: o.texto }));

function Fila({ fila }: { fila: FilaVista }): VNode {
  const e = fila.entrada;
  const marca = marcasEstado[fila.estado];
  const vence = textoVence(e);
  return (
    <tr class={marca.clase}>
      <td>{fila.estrella ? ESTRELLA : ""}{e.municipio}</td>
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
        <span class={clasesNivel[e.nivel]}>{etiquetasNivel[e.nivel]}</span>
        <div class="tenue" title={e.fuente.titulo}>{tituloCorto(e.fuente.titulo)}</div>
        {e.fuente.url !== undefined ? <BotonCopiarEnlace url={e.fuente.url} /> : null}
      </td>
    </tr>
  );
}

export function CalendarioMunicipal({ perfiles, descargar = descargarCalendario }: CalendarioMunicipalProps): VNode {
  const [filtros, setFiltros] = useState<FiltrosCalendario>(filtrosIniciales);
  const hoy = todayLocal();
  const v = vistaCalendario(perfiles, hoy, filtros);
  const cambiar = (parte: Partial<FiltrosCalendario>) => setFiltros({ ...filtros, ...parte });
  return (
    <section class="calendario">
      <header>
        <h2>Calendario municipal</h2>
        <p class="tenue">Fechas de ReteICA, ICA y avisos y tableros que ZUNDA pudo leer de las resoluciones de cada municipio para 2026. No incluye predial.</p>
      </header>
      <p class="advertencia">Confirma siempre la fecha en el documento fuente antes de presentar o pagar: algunas salen de resúmenes o de sitios que no son del municipio, y un municipio puede modificar su calendario durante el año.</p>
      <div role="group" aria-label="Filtros del calendario" class="filtros">
        <label>
          Municipio
          <Select value={filtros.municipio} options={comoOpciones(v.opcionesMunicipio)} onChange={(municipio) => cambiar({ municipio })} />
        </label>
        <label>
          Obligación
          <Select value={filtros.obligacion} options={comoOpciones(v.opcionesObligacion)} onChange={(obligacion) => cambiar({ obligacion })} />
        </label>
        <label>
          <input type="checkbox" checked={filtros.mostrarVencidas} onChange={(ev) => cambiar({ mostrarVencidas: ev.currentTarget.checked })} />
          {v.etiquetaVencidas}
        </label>
        <button type="button" class="btn" disabled={v.filas.length === 0} onClick={() => descargar(v.filas.map((f) => f.entrada), hoy)}>
          Descargar Excel
        </button>
      </div>
      <p class="tenue">{v.lineaCuenta}</p>
      <div class="tabla-caja">
      <table class="tabla">
        <thead>
          <tr><th>Municipio</th><th>Obligación</th><th>Periodo</th><th>Vence</th><th>Qué tan firme es y de dónde sale</th></tr>
        </thead>
        <tbody>
          {v.filas.map((f) => <Fila key={f.entrada.id} fila={f} />)}
        </tbody>
      </table>
      </div>
      {v.filas.length === 0 ? <p class="vacio">Ninguna fecha con estos filtros. Prueba «Mostrar fechas ya vencidas» o cambia el municipio.</p> : null}
    </section>
  );
}
