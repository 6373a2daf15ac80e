// The screen of one data section: search, filters and date range, a sortable
// table, the detail of the selected record with its actions, the editors, and
// copying or downloading what is visible. It saves nothing itself: editors and
// actions go through saveLocalItem, after which the shell hands over the
// reloaded records and the criteria here stay as they were. Only the rows in
// view and a margin are drawn; sorting, filters, counts, copy and the workbook
// always take every row.
import type { VNode } from "preact";
import { memo } from "preact/compat";
import { useCallback, useEffect, useId, useMemo, useRef, useState } from "preact/hooks";
import { todayLocal } from "../../base/format";
import { FilterBar, FilterDate, FilterSelect, SearchBox } from "../../base/fields/form_kit";
import { formatInteger } from "../../rules";
import { Icon } from "../../base/icons";
import { agendaState, agendaStateClass } from "../../base/labels";
import type { SectionRecord, SectionId } from "../../base/records_model";
import {
  columnClasses, columnsOf, copiedMessage, copyText, countText, COPY_FAILED, detailEntries, filterOptions, filteredRows, hasCriteria,
  hasDateRange, headClasses, initialCriteria, invoiceTotals, namingCells, nextSort, rowCells, sectionDef, sectionDownload, sortedRows,
  type Criteria, type VisibleRow,
} from "./browser_view";
import { AgendaEventEditor, InvoiceEditor, ProfileEditor } from "./editors";
import { RecordActions } from "./record_actions";
import { useRowWindow } from "./row_window";
import { saveWorkbook } from "../../base/export/save";
import { usePinning } from "../../base/pinned_columns";
import { closesOnEscape } from "../../base/keyboard/row_keys";
import { rowNaming } from "../../base/keyboard/row_naming";
import { useRowPanel } from "../../base/keyboard/row_panel";
import { ScrollBox } from "../../base/keyboard/scroll_area";
import "./records_browser.css";

export interface RecordsBrowserProps {
  pestana: SectionId;
  registros: readonly SectionRecord[];
  perfiles: readonly SectionRecord[];
  duenio: string | null;
  onVincular: () => void;
}

const COPY_MESSAGE_MS = 4000;

type Editor = { modo: "nuevo"; n: number } | { modo: "editar"; registro: SectionRecord };

interface RowProps {
  fila: VisibleRow;
  index: number; // among the visible rows
  clases: string;
  cellClass: readonly (string | undefined)[];
  naming: readonly number[]; // the cells that name the row, the first among them
  cellId: string; // the start of its cells' ids
  selected: boolean; // its detail is open
  tabbable: boolean; // the one row in the Tab order
  onChoose: (id: string) => void;
}

// A row draws again only when its record, place, classes, columns, choice or Tab stop change.
const Row = memo(function Row({ fila, index, clases, cellClass, naming, cellId, selected, tabbable, onChoose }: RowProps): VNode {
  const { cellId: idOf, name } = rowNaming(cellId, index, naming);
  return (
    <tr aria-rowindex={index + 2} class={clases || undefined} data-fila={fila.r.id} aria-labelledby={name}
      aria-selected={selected ? "true" : undefined} onClick={() => onChoose(fila.r.id)}>
      {fila.celdas.map((t, i) => (
        <td key={i} id={idOf(i)} class={cellClass[i]} title={t}
          tabIndex={i > 0 ? undefined : tabbable ? 0 : -1} aria-labelledby={i === 0 ? name : undefined}>{t}</td>
      ))}
    </tr>
  );
});

// Stands in for rows that are not drawn, at their height.
function Blank({ height, span }: { height: number; span: number }): VNode | null {
  if (height <= 0) return null;
  return <tr class="relleno" aria-hidden="true" style={{ height: `${height}px` }}><td colSpan={span} /></tr>;
}

async function download(pestana: SectionId, filas: readonly VisibleRow[]): Promise<void> {
  const { nombre, hojas } = sectionDownload(pestana, filas, todayLocal());
  await saveWorkbook(nombre, () => hojas);
}

export function RecordsBrowser({ pestana, registros, perfiles, duenio, onVincular }: RecordsBrowserProps): VNode {
  const section = sectionDef(pestana);
  const columns = columnsOf(pestana);
  const dates = hasDateRange(columns);
  const [crit, setCrit] = useState<Criteria>(() => initialCriteria(pestana));
  const [selId, setSelId] = useState<string | null>(null);
  const [editor, setEditor] = useState<Editor | null>(null);
  const [added, setAdded] = useState(0);
  const [message, setMessage] = useState("");
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);

  const filas = useMemo(() => rowCells(registros, columns), [registros, columns]);
  const options = useMemo(() => filterOptions(filas, columns), [filas, columns]);
  // Sorted once per sort or data change; a keystroke only filters the sorted rows.
  const sorted = useMemo(() => sortedRows(filas, columns, crit.orden), [filas, columns, crit.orden]);
  const { query, filtros, desde, hasta } = crit;
  const shown = useMemo(
    () => filteredRows(sorted, columns, { query, filtros, desde, hasta, orden: null }),
    [sorted, columns, query, filtros, desde, hasta]);
  const cellClass = useMemo(() => columnClasses(pestana), [pestana]);
  const headClass = useMemo(() => headClasses(pestana), [pestana]);
  const [tableBox, pinned] = usePinning();
  const naming = useMemo(() => namingCells(pestana), [pestana]);
  const cellId = useId();
  const bar = useRef<HTMLDivElement | null>(null);
  const opener = useRef<HTMLButtonElement | null>(null);
  const searchField = () => bar.current?.querySelector("input") ?? null;
  const ids = useMemo(() => shown.map((f) => f.r.id), [shown]);
  const totals = useMemo(() => (pestana === "facturas" && shown.length > 0 ? invoiceTotals(shown) : null), [pestana, shown]);
  const today = todayLocal();

  const selected = selId === null ? null : shown.find((f) => f.r.id === selId) ?? null;
  // Choosing a row, or closing its panel, closes any editor.
  const clearEditor = useCallback(() => setEditor(null), []);
  // Closing the editor of a record brings the focus back to its row, as closing its detail
  // does; a new record's editor gives it back to the button that opened it, and once saved
  // to the new record's row.
  const closeEditor = (saved?: string) => {
    if (editor?.modo === "editar") panel.closeToRow(editor.registro.id);
    else panel.closeNew(opener.current !== null && !opener.current.disabled ? opener.current : searchField(), saved);
  };
  const openNew = () => {
    setSelId(null);
    setAdded((n) => n + 1);
    setEditor({ modo: "nuevo", n: added + 1 });
  };
  const show = (text: string) => {
    setMessage(text);
    clearTimeout(timer.current);
    timer.current = setTimeout(() => setMessage(""), COPY_MESSAGE_MS);
  };
  const copy = async () => {
    try {
      await navigator.clipboard.writeText(copyText(columns, shown));
      show(copiedMessage(shown.length));
    } catch {
      show(COPY_FAILED);
    }
  };

  const setFilter = (titulo: string, value: string) => setCrit((c) => ({ ...c, filtros: { ...c.filtros, [titulo]: value } }));
  // A new round gives the date filters fresh controls, so a text that was no date goes too.
  const [filterRound, setFilterRound] = useState(0);
  const clearFilters = () => {
    setCrit((c) => ({ ...c, query: "", filtros: {}, desde: "", hasta: "" }));
    setFilterRound((n) => n + 1);
  };

  // The record being edited, in its latest version when the records were reloaded meanwhile.
  const edited = editor?.modo === "editar" ? registros.find((r) => r.id === editor.registro.id) ?? editor.registro : null;
  const editorKey = editor === null ? "" : editor.modo === "nuevo" ? `nuevo-${editor.n}` : `editar-${editor.registro.id}`;

  let sidebar: VNode | null = null;
  if (pestana === "agenda" && editor !== null && duenio !== null) {
    sidebar = <AgendaEventEditor key={editorKey} duenio={duenio} perfiles={perfiles} record={edited?.d ?? null} onClose={closeEditor} />;
  } else if (pestana === "facturas" && editor !== null) {
    sidebar = <InvoiceEditor key={editorKey} record={edited?.d ?? null} onClose={closeEditor} />;
  } else if (pestana === "perfiles" && edited !== null) {
    sidebar = <ProfileEditor key={editorKey} tipo={edited.tipo} record={edited.d} onClose={closeEditor} />;
  } else if (editor === null && selected !== null) {
    sidebar = (
      <aside class="panel-lateral" aria-label="Detalle" onKeyDown={closesOnEscape(() => panel.closeToRow(selected.r.id))}>
        <div class="panel-cabeza">
          <h3>Detalle</h3>
          <button type="button" class="icono" aria-label="Cerrar detalle" title="Cerrar detalle" onClick={() => panel.closeToRow(selected.r.id)}>
            <Icon name="cerrar" />
          </button>
        </div>
        <dl class="detalle">
          {detailEntries(columns, selected).map((e) => (
            <div key={e.titulo}><dt>{e.titulo}</dt><dd>{e.texto}</dd></div>
          ))}
        </dl>
        <RecordActions key={selected.r.id} pestana={pestana} registro={selected.r} duenio={duenio}
          onEdit={() => setEditor({ modo: "editar", registro: selected.r })} onDone={() => panel.closeRemoved(selected.r.id)} />
      </aside>
    );
  }

  // The panel's focus, once it is known whether a panel stands beside the table; the
  // panel's handlers above reach it only when pressed.
  const panel = useRowPanel(ids, { chosen: selId, setChosen: setSelId, open: sidebar !== null, reset: clearEditor, empty: searchField });
  const rowKeys = panel.keys;
  const rowWindow = useRowWindow(shown.length, rowKeys.body.ref);
  const drawn = shown.slice(rowWindow.first, rowWindow.last);
  const tabStop = rowKeys.tabbable(drawn.map((f) => f.r.id), selId);
  const noOwner = duenio === null;
  const showFilters = registros.length > 0 && (options.size > 0 || dates);
  const vacio = registros.length === 0 && editor === null;
  const minTitle = section.titulo.toLowerCase();

  return (
    <div class="navegador">
      <div class="barra" ref={bar}>
        <SearchBox class="buscador" label={`Buscar en ${minTitle}`} placeholder={`Buscar en ${minTitle}`} value={crit.query}
          onChange={(query) => setCrit((c) => ({ ...c, query }))} />
        <span class="barra-estado tenue" role="status">{message}</span>
        <button type="button" class="btn sec peq" disabled={shown.length === 0} onClick={() => void copy()}>
          <Icon name="copiar" size={16} /> Copiar
        </button>
        <button type="button" class="btn sec peq" disabled={shown.length === 0} title="Descarga un archivo .xlsx con lo que ves en pantalla"
          onClick={() => void download(pestana, shown)}>
          <Icon name="copiar" size={16} /> Descargar Excel
        </button>
        {pestana === "agenda" && (
          <button type="button" class="btn peq" disabled={noOwner} ref={opener}
            title={noOwner ? "Vincula tu teléfono una vez para poder crear eventos" : undefined} onClick={openNew}>
            Nuevo evento
          </button>
        )}
        {pestana === "facturas" && <button type="button" class="btn peq" ref={opener} onClick={openNew}>Nueva factura</button>}
      </div>

      {showFilters && (
        <FilterBar label="Filtros">
          {columns.map((c) => {
            const ops = options.get(c.titulo);
            if (ops === undefined) return null;
            return (
              <FilterSelect key={c.titulo} label={c.titulo} value={crit.filtros[c.titulo] ?? ""}
                options={[{ value: "", label: "Todos" }, ...ops.map((o) => ({ value: o, label: o }))]}
                onChange={(value) => setFilter(c.titulo, value)} />
            );
          })}
          {dates && <>
            <FilterDate label="Desde" key={`desde-${filterRound}`} value={crit.desde} onChange={(desde) => setCrit((c) => ({ ...c, desde }))} />
            <FilterDate label="Hasta" key={`hasta-${filterRound}`} value={crit.hasta} onChange={(hasta) => setCrit((c) => ({ ...c, hasta }))} />
          </>}
          {hasCriteria(crit) && <button type="button" class="btn sec peq" onClick={clearFilters}>Quitar filtros</button>}
          <span class="filtros-cuenta tenue">{countText(shown.length, registros.length)}</span>
        </FilterBar>
      )}

      {vacio ? (
        <div class="vacio">
          <h2>{`Todavía no hay ${minTitle}`}</h2>
          <p>{section.vacio}</p>
          <button type="button" class="btn" onClick={onVincular}><Icon name="telefono" /> Vincular teléfono</button>
        </div>
      ) : (
        <div class="navegador-cuerpo">
          <ScrollBox class="navegador-tabla" axis="x" controls boxRef={tableBox}>
            <table class={pinned ? "tabla fijas" : "tabla"} role="grid" aria-label={section.titulo} aria-rowcount={shown.length + 1}>
              <thead>
                <tr aria-rowindex={1}>
                  {columns.map((c, i) => {
                    const order = crit.orden !== null && crit.orden.col === i ? crit.orden : null;
                    return (
                      <th key={c.titulo} class={headClass[i]}
                        aria-sort={order === null ? "none" : order.asc ? "ascending" : "descending"}>
                        <button type="button" class="orden" title="Ordenar"
                          onClick={() => setCrit((k) => ({ ...k, orden: nextSort(k.orden, i) }))}>
                          {c.titulo}{order !== null && <span aria-hidden="true">{order.asc ? " ▲" : " ▼"}</span>}
                        </button>
                      </th>
                    );
                  })}
                </tr>
              </thead>
              <tbody {...rowKeys.body}>
                <Blank height={rowWindow.first * rowWindow.rowHeight} span={columns.length} />
                {drawn.map((f, k) => {
                  const classes = [
                    pestana === "agenda" ? agendaStateClass(agendaState(f.r.d, today)) : "",
                    f.r.id === selId ? "sel" : "",
                  ].filter((c) => c !== "").join(" ");
                  return <Row key={f.r.id} fila={f} index={rowWindow.first + k} clases={classes} cellClass={cellClass}
                    naming={naming} cellId={cellId} selected={f.r.id === selId} tabbable={f.r.id === tabStop} onChoose={panel.choose} />;
                })}
                <Blank height={(shown.length - rowWindow.last) * rowWindow.rowHeight} span={columns.length} />
              </tbody>
            </table>
            {shown.length === 0 && <p class="vacio-filtros tenue">Ningún resultado con estos filtros.</p>}
          </ScrollBox>
          {sidebar}
        </div>
      )}

      {totals !== null && (
        <div class="totales">
          <strong>{`${formatInteger(totals.n)} factura(s)`}</strong>
          <span>Subtotal <b>{formatInteger(totals.sub)}</b></span>
          <span>IVA <b>{formatInteger(totals.iva)}</b></span>
          <span>Total <b>{formatInteger(totals.total)}</b></span>
        </div>
      )}
    </div>
  );
}
