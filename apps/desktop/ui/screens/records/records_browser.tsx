// The screen of one data section: search, filters and date range, a sortable
// table, the detail of the selected record with its actions, the editors, and
// copying or downloading what is visible. It saves nothing itself: editors and
// actions go through saveLocalItem, after which the shell hands over the
// reloaded records and the criteria here stay as they were. Only the rows in
// view and a margin are drawn; sorting, filters, counts, copy and the workbook
// always take every row.
import type { VNode } from "preact";
import { memo } from "preact/compat";
import { useCallback, useEffect, useMemo, useRef, useState } from "preact/hooks";
import { todayLocal } from "../../base/format";
import { DateInput } from "../../base/form_kit";
import { formatInteger } from "../../rules";
import { Icon } from "../../base/icons";
import { agendaState, agendaStateClass } from "../../base/labels";
import type { SectionRecord, SeccionId } from "../../base/records_model";
import {
  columnsOf, copiedMessage, copyText, countText, COPY_FAILED, detailEntries, filterOptions, filteredRows, hasCriteria,
  hasDateRange, initialCriteria, invoiceTotals, nextSort, rowCells, sectionDef, sectionDownload, sortedRows,
  type Criterios, type FilaVisible,
} from "./browser_view";
import { AgendaEventEditor, InvoiceEditor, ProfileEditor } from "./editors";
import { RecordActions } from "./record_actions";
import { useRowWindow } from "./row_window";
import { buildAndSave } from "../../base/export/save";
import { buildWorkbook } from "../../base/export/xlsx";
import "./records_browser.css";

export interface RecordsBrowserProps {
  pestana: SeccionId;
  registros: readonly SectionRecord[];
  perfiles: readonly SectionRecord[];
  duenio: string | null;
  onVincular: () => void;
}

const COPY_MESSAGE_MS = 4000;

type Editor = { modo: "nuevo"; n: number } | { modo: "editar"; registro: SectionRecord };

interface RowProps {
  fila: FilaVisible;
  index: number; // among the visible rows
  clases: string;
  num: readonly boolean[];
  onElegir: (id: string) => void;
}

// A row draws again only when its record, place, classes or columns change.
const Row = memo(function Row({ fila, index, clases, num, onElegir }: RowProps): VNode {
  return (
    <tr aria-rowindex={index + 2} class={clases || undefined} onClick={() => onElegir(fila.r.id)}>
      {fila.celdas.map((t, i) => <td key={i} class={num[i] ? "num" : undefined} title={t}>{t}</td>)}
    </tr>
  );
});

// Stands in for rows that are not drawn, at their height.
function Blank({ height, span }: { height: number; span: number }): VNode | null {
  if (height <= 0) return null;
  return <tr class="relleno" aria-hidden="true" style={{ height: `${height}px` }}><td colSpan={span} /></tr>;
}

async function download(pestana: SeccionId, filas: readonly FilaVisible[]): Promise<void> {
  const { nombre, hojas } = sectionDownload(pestana, filas, todayLocal());
  await buildAndSave(nombre, () => buildWorkbook(hojas), "Excel");
}

export function RecordsBrowser({ pestana, registros, perfiles, duenio, onVincular }: RecordsBrowserProps): VNode {
  const seccion = sectionDef(pestana);
  const columns = columnsOf(pestana);
  const fechas = hasDateRange(columns);
  const [crit, setCrit] = useState<Criterios>(() => initialCriteria(pestana));
  const [selId, setSelId] = useState<string | null>(null);
  const [editor, setEditor] = useState<Editor | null>(null);
  const [nuevos, setNuevos] = useState(0);
  const [mensaje, setMensaje] = useState("");
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);

  const filas = useMemo(() => rowCells(registros, columns), [registros, columns]);
  const opciones = useMemo(() => filterOptions(filas, columns), [filas, columns]);
  // Sorted once per sort or data change; a keystroke only filters the sorted rows.
  const ordenadas = useMemo(() => sortedRows(filas, columns, crit.orden), [filas, columns, crit.orden]);
  const { query, filtros, desde, hasta } = crit;
  const visibles = useMemo(
    () => filteredRows(ordenadas, columns, { query, filtros, desde, hasta, orden: null }),
    [ordenadas, columns, query, filtros, desde, hasta]);
  const num = useMemo(() => columns.map((c) => c.num), [columns]);
  const cuerpo = useRef<HTMLTableSectionElement | null>(null);
  const ventana = useRowWindow(visibles.length, cuerpo);
  const totales = useMemo(() => (pestana === "facturas" && visibles.length > 0 ? invoiceTotals(visibles) : null), [pestana, visibles]);
  const today = todayLocal();

  const seleccionada = selId === null ? null : visibles.find((f) => f.r.id === selId) ?? null;
  const cerrarEditor = () => {
    setEditor(null);
    setSelId(null);
  };
  const abrirNuevo = () => {
    setSelId(null);
    setNuevos((n) => n + 1);
    setEditor({ modo: "nuevo", n: nuevos + 1 });
  };
  const elegir = useCallback((id: string) => {
    setEditor(null);
    setSelId((cur) => (cur === id ? null : id));
  }, []);

  const mostrar = (texto: string) => {
    setMensaje(texto);
    clearTimeout(timer.current);
    timer.current = setTimeout(() => setMensaje(""), COPY_MESSAGE_MS);
  };
  const copiar = async () => {
    try {
      await navigator.clipboard.writeText(copyText(columns, visibles));
      mostrar(copiedMessage(visibles.length));
    } catch {
      mostrar(COPY_FAILED);
    }
  };

  const setFiltro = (titulo: string, value: string) => setCrit((c) => ({ ...c, filtros: { ...c.filtros, [titulo]: value } }));
  // A new round gives the date filters fresh controls, so a text that was no date goes too.
  const [filterRound, setFilterRound] = useState(0);
  const quitarFiltros = () => {
    setCrit((c) => ({ ...c, query: "", filtros: {}, desde: "", hasta: "" }));
    setFilterRound((n) => n + 1);
  };

  // The record being edited, in its latest version when the records were reloaded meanwhile.
  const editado = editor?.modo === "editar" ? registros.find((r) => r.id === editor.registro.id) ?? editor.registro : null;
  const editorKey = editor === null ? "" : editor.modo === "nuevo" ? `nuevo-${editor.n}` : `editar-${editor.registro.id}`;

  let lateral: VNode | null = null;
  if (pestana === "agenda" && editor !== null && duenio !== null) {
    lateral = <AgendaEventEditor key={editorKey} duenio={duenio} perfiles={perfiles} record={editado?.d ?? null} onClose={cerrarEditor} />;
  } else if (pestana === "facturas" && editor !== null) {
    lateral = <InvoiceEditor key={editorKey} record={editado?.d ?? null} onClose={cerrarEditor} />;
  } else if (pestana === "perfiles" && editado !== null) {
    lateral = <ProfileEditor key={editorKey} tipo={editado.tipo} record={editado.d} onClose={cerrarEditor} />;
  } else if (editor === null && seleccionada !== null) {
    lateral = (
      <aside class="panel-lateral" aria-label="Detalle">
        <div class="panel-cabeza">
          <h3>Detalle</h3>
          <button type="button" class="icono" aria-label="Cerrar detalle" title="Cerrar detalle" onClick={() => setSelId(null)}>
            <Icon name="cerrar" />
          </button>
        </div>
        <dl class="detalle">
          {detailEntries(columns, seleccionada).map((e) => (
            <div key={e.titulo}><dt>{e.titulo}</dt><dd>{e.texto}</dd></div>
          ))}
        </dl>
        <RecordActions key={seleccionada.r.id} pestana={pestana} registro={seleccionada.r} duenio={duenio}
          onEditar={() => setEditor({ modo: "editar", registro: seleccionada.r })} onHecho={() => setSelId(null)} />
      </aside>
    );
  }

  const sinDuenio = duenio === null;
  const mostrarFiltros = registros.length > 0 && (opciones.size > 0 || fechas);
  const vacio = registros.length === 0 && editor === null;
  const tituloMin = seccion.titulo.toLowerCase();

  return (
    <div class="navegador">
      <div class="barra">
        <label class="buscador">
          <Icon name="buscar" />
          <input type="search" placeholder={`Buscar en ${tituloMin}`} aria-label={`Buscar en ${tituloMin}`} value={crit.query}
            onInput={(e) => { const query = e.currentTarget.value; setCrit((c) => ({ ...c, query })); }} />
        </label>
        <span class="barra-estado tenue" role="status">{mensaje}</span>
        <button type="button" class="btn sec peq" disabled={visibles.length === 0} onClick={() => void copiar()}>
          <Icon name="copiar" size={16} /> Copiar
        </button>
        <button type="button" class="btn sec peq" disabled={visibles.length === 0} title="Descarga un archivo .xlsx con lo que ves en pantalla"
          onClick={() => void download(pestana, visibles)}>
          <Icon name="copiar" size={16} /> Descargar Excel
        </button>
        {pestana === "agenda" && (
          <button type="button" class="btn peq" disabled={sinDuenio}
            title={sinDuenio ? "Vincula tu teléfono una vez para poder crear eventos" : undefined} onClick={abrirNuevo}>
            Nuevo evento
          </button>
        )}
        {pestana === "facturas" && <button type="button" class="btn peq" onClick={abrirNuevo}>Nueva factura</button>}
      </div>

      {mostrarFiltros && (
        <div class="filtros" role="group" aria-label="Filtros">
          {columns.map((c) => {
            const ops = opciones.get(c.titulo);
            if (ops === undefined) return null;
            return (
              <label key={c.titulo} class="filtro">
                <span>{c.titulo}</span>
                <select value={crit.filtros[c.titulo] ?? ""} onChange={(e) => setFiltro(c.titulo, e.currentTarget.value)}>
                  <option value="">Todos</option>
                  {ops.map((o) => <option key={o} value={o}>{o}</option>)}
                </select>
              </label>
            );
          })}
          {fechas && <>
            <label class="filtro">
              <span>Desde</span>
              <DateInput key={`desde-${filterRound}`} value={crit.desde} onChange={(desde) => setCrit((c) => ({ ...c, desde }))} />
            </label>
            <label class="filtro">
              <span>Hasta</span>
              <DateInput key={`hasta-${filterRound}`} value={crit.hasta} onChange={(hasta) => setCrit((c) => ({ ...c, hasta }))} />
            </label>
          </>}
          {hasCriteria(crit) && <button type="button" class="btn sec peq" onClick={quitarFiltros}>Quitar filtros</button>}
          <span class="filtros-cuenta tenue">{countText(visibles.length, registros.length)}</span>
        </div>
      )}

      {vacio ? (
        <div class="vacio">
          <h2>{`Todavía no hay ${tituloMin}`}</h2>
          <p>{seccion.vacio}</p>
          <button type="button" class="btn" onClick={onVincular}><Icon name="telefono" /> Vincular teléfono</button>
        </div>
      ) : (
        <div class="navegador-cuerpo">
          <div class="navegador-tabla">
            <table class="tabla" aria-rowcount={visibles.length + 1}>
              <thead>
                <tr aria-rowindex={1}>
                  {columns.map((c, i) => {
                    const orden = crit.orden !== null && crit.orden.col === i ? crit.orden : null;
                    return (
                      <th key={c.titulo} class={c.num ? "num" : undefined}
                        aria-sort={orden === null ? "none" : orden.asc ? "ascending" : "descending"}>
                        <button type="button" class="orden" title="Ordenar"
                          onClick={() => setCrit((k) => ({ ...k, orden: nextSort(k.orden, i) }))}>
                          {c.titulo}{orden !== null && <span aria-hidden="true">{orden.asc ? " ▲" : " ▼"}</span>}
                        </button>
                      </th>
                    );
                  })}
                </tr>
              </thead>
              <tbody ref={cuerpo}>
                <Blank height={ventana.first * ventana.rowHeight} span={columns.length} />
                {visibles.slice(ventana.first, ventana.last).map((f, k) => {
                  const clases = [
                    pestana === "agenda" ? agendaStateClass(agendaState(f.r.d, today)) : "",
                    f.r.id === selId ? "sel" : "",
                  ].filter((c) => c !== "").join(" ");
                  return <Row key={f.r.id} fila={f} index={ventana.first + k} clases={clases} num={num} onElegir={elegir} />;
                })}
                <Blank height={(visibles.length - ventana.last) * ventana.rowHeight} span={columns.length} />
              </tbody>
            </table>
            {visibles.length === 0 && <p class="vacio-filtros tenue">Ningún resultado con estos filtros.</p>}
          </div>
          {lateral}
        </div>
      )}

      {totales !== null && (
        <div class="totales">
          <strong>{`${formatInteger(totales.n)} factura(s)`}</strong>
          <span>Subtotal <b>{formatInteger(totales.sub)}</b></span>
          <span>IVA <b>{formatInteger(totales.iva)}</b></span>
          <span>Total <b>{formatInteger(totales.total)}</b></span>
        </div>
      )}
    </div>
  );
}
