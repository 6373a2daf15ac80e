// The "Historial" sub-tab: the saved calculations as they were frozen, with
// filters, one row's detail, deletion in two presses, and the filtered rows
// saved as a workbook or a CSV file. Rows keep the store's order.
import { utf8 } from "../../base/bytes";
import type { VNode } from "preact";
import { useCallback, useId, useMemo, useRef, useState } from "preact/hooks";
import { historyWorkbookSheets } from "../../records/history_workbook";
import { buildAndSave, reportFileName, saveWorkbook } from "../../base/export/save";
import { deleteTaxSnapshot } from "../../base/commands";
import { pesos, todayLocal } from "../../base/format";
import { FilterBar, FilterDate, FilterSelect, SearchBox } from "../../base/fields/form_kit";
import { Icon } from "../../base/icons";
import { usePinning } from "../../base/pinned_columns";
import { closesOnEscape } from "../../base/keyboard/row_keys";
import { rowNaming } from "../../base/keyboard/row_naming";
import { useRowPanel } from "../../base/keyboard/row_panel";
import { ScrollBox } from "../../base/keyboard/scroll_area";
import type { TaxHistoryRow } from "../../base/replies";
import { readHistorySnapshot } from "../../withholding/history";
import { etiquetaEstado, etiquetaTributo, formatoTarifa } from "../../withholding/display_texts";
import { pesosEnteros } from "../../records/history_rows";
import {
  visibleRows, initialHistoryFilters, historialCsv, historyCsvName, historyProfiles, totalWithheld,
  filterTributos, type HistoryFilters,
} from "./history_view";
import { TarjetaResultado } from "./tab_parts";

/** The history's screen title, which names its table too. */
export const HISTORY_TITLE = "Historial tributario";

// The cells that name a row: Operación, Tributo, Concepto, Proveedor.
const NAMING_CELLS = [0, 1, 2, 3];

// Stored centavos shown in whole pesos; no amount is the empty text.
function centavosText(minor: number | null): string {
  const p = pesosEnteros(minor);
  return p === null ? "" : pesos(p);
}

const resultado = (f: TaxHistoryRow): string => (f.blocked ? "Bloqueado" : etiquetaEstado(f.state));

function downloadExcel(filas: readonly TaxHistoryRow[]): void {
  void saveWorkbook(reportFileName("Historial_tributario", todayLocal()), () => historyWorkbookSheets(filas));
}

function downloadCsv(filas: readonly TaxHistoryRow[]): void {
  void buildAndSave(historyCsvName(todayLocal()), () => utf8(historialCsv(filas)), "CSV");
}

function HistoryDetail({ fila, cerrar, quitar, armado }: { fila: TaxHistoryRow; cerrar: () => void; quitar: () => void; armado: boolean }): VNode {
  const snapshot = readHistorySnapshot(fila);
  return (
    <aside class="hist-detalle" onKeyDown={closesOnEscape(cerrar)}>
      <header>
        <h3>{fila.supplierName ?? "Cálculo guardado"}</h3>
        <button type="button" class="btn sec" aria-label="Cerrar" onClick={cerrar}><Icon name="cerrar" size={16} /></button>
      </header>
      {snapshot
        ? <TarjetaResultado snapshot={snapshot} nota={fila.note} />
        : <p class="advertencia">Este registro se guardó con una versión más reciente de ZUNDA o está dañado. Actualiza el programa para verlo; no se modificó.</p>}
      <p class="nota">{fila.profileName ? `Perfil: ${fila.profileName}. ` : ""}Es una fotografía del cálculo de ese día: no se recalcula.</p>
      <button type="button" class={`btn peligro${armado ? " armado" : ""}`} onClick={quitar}>
        {armado ? "Confirmar: quitar del historial" : "Quitar del historial"}
      </button>
    </aside>
  );
}

export function TaxHistoryScreen({ historial, recargar }: { historial: readonly TaxHistoryRow[]; recargar: () => void }): VNode {
  const [filters, setFilters] = useState<HistoryFilters>(initialHistoryFilters);
  const [chosen, setChosen] = useState<string | null>(null);
  const [armed, setArmed] = useState(false);
  const [tableBox, pinned] = usePinning();
  const search = useRef<HTMLDivElement | null>(null);
  const shown = useMemo(() => visibleRows(historial, filters), [historial, filters]);
  const ids = useMemo(() => shown.map((f) => f.id), [shown]);
  const detalle = shown.find((f) => f.id === chosen);
  // Every change of the chosen row disarms the deletion.
  const disarm = useCallback(() => setArmed(false), []);
  const panel = useRowPanel(ids, {
    chosen, setChosen, open: detalle !== undefined, reset: disarm, empty: () => search.current?.querySelector("input") ?? null,
  });
  const rowKeys = panel.keys;
  const cellId = useId();

  if (historial.length === 0) {
    return (
      <div class="vacio">
        <h3>Aún no hay cálculos guardados</h3>
        <p>Calcula una retención y pulsa «Guardar en el historial». Cada registro queda como una fotografía: con la regla, la fecha y los datos de ese día.</p>
      </div>
    );
  }

  const perfiles = historyProfiles(historial);
  const tabStop = rowKeys.tabbable(ids, chosen);
  const changeFilters = (part: Partial<HistoryFilters>) => setFilters({ ...filters, ...part });
  const removeRow = (row: TaxHistoryRow) => {
    if (!armed) {
      setArmed(true);
      return;
    }
    // A refused deletion leaves everything as it was, still armed.
    deleteTaxSnapshot(row.id).then(() => {
      panel.closeRemoved(row.id);
      recargar();
    }, () => {});
  };

  return (
    <section class="historial">
      <div class="hist-barra" ref={search}>
        <SearchBox class="hist-buscar" iconSize={18} placeholder="Buscar proveedor, NIT, concepto o nota" value={filters.busqueda}
          onChange={(busqueda) => changeFilters({ busqueda })} />
        <button type="button" class="btn sec" disabled={shown.length === 0} onClick={() => downloadExcel(shown)}>Descargar Excel</button>
        <button type="button" class="btn sec" disabled={shown.length === 0} onClick={() => downloadCsv(shown)}>Descargar CSV</button>
      </div>
      <FilterBar label="Filtros">
        <FilterSelect label="Tributo" value={filters.tributo} onChange={(tributo) => changeFilters({ tributo })}
          options={[{ value: "", label: "Todos" }, ...filterTributos.map((t) => ({ value: t, label: etiquetaTributo(t) }))]} />
        {perfiles.length > 0 ? (
          <FilterSelect label="Perfil" value={filters.perfil} onChange={(perfil) => changeFilters({ perfil })}
            options={[{ value: "", label: "Todos" }, ...perfiles.map((p) => ({ value: p, label: p }))]} />
        ) : null}
        <FilterDate label="Operación desde" value={filters.desde} onChange={(desde) => changeFilters({ desde })} />
        <FilterDate label="Hasta" value={filters.hasta} onChange={(hasta) => changeFilters({ hasta })} />
        <span class="tenue">{shown.length} de {historial.length}</span>
      </FilterBar>
      <div class="hist-cuerpo">
        <ScrollBox class="tabla-caja" axis="x" controls boxRef={tableBox}>
          <table class={pinned ? "tabla fijas" : "tabla"} role="grid" aria-label={HISTORY_TITLE}>
            <thead>
              <tr>
                <th>Operación</th><th class="nombra">Tributo</th><th class="nombra">Concepto</th><th class="nombra">Proveedor</th>
                <th class="num fija f-base">Base</th><th class="num fija f-tarifa">Tarifa</th>
                <th class="num fija f-valor">Valor</th><th class="fija f-resultado">Resultado</th>
              </tr>
            </thead>
            <tbody {...rowKeys.body}>
              {shown.map((f, k) => {
                const { cellId: id, name } = rowNaming(cellId, k, NAMING_CELLS);
                return <tr key={f.id} class={f.id === chosen ? "sel" : f.blocked ? "ev-vencido" : undefined}
                  data-fila={f.id} aria-labelledby={name} aria-selected={f.id === chosen ? "true" : undefined} onClick={() => panel.choose(f.id)}>
                  <td id={id(0)} tabIndex={f.id === tabStop ? 0 : -1} aria-labelledby={name}>{f.operationDate ?? "—"}</td>
                  <td id={id(1)}>{etiquetaTributo(f.tributo)}</td>
                  <td id={id(2)} class="nombre" title={f.concept}>{f.concept}</td>
                  <td id={id(3)} class="nombre" title={f.supplierName ?? undefined}>{f.supplierName ?? ""}</td>
                  <td class="num fija f-base">{centavosText(f.baseMinor)}</td>
                  <td class="num fija f-tarifa">{formatoTarifa(f.rate)}</td>
                  <td class="num fija f-valor">{centavosText(f.amountMinor)}</td>
                  <td class="fija f-resultado" title={resultado(f)}>{resultado(f)}</td>
                </tr>;
              })}
            </tbody>
          </table>
          {shown.length === 0 ? <p class="vacio">Ningún resultado con estos filtros.</p> : null}
        </ScrollBox>
        {detalle ? (
          <HistoryDetail fila={detalle} armado={armed} quitar={() => removeRow(detalle)}
            cerrar={() => panel.closeToRow(detalle.id)} />
        ) : null}
      </div>
      <div role="status" class="hist-totales">
        <span>{shown.length} cálculo(s)</span>
        <span>Retenido en lo filtrado <strong>{centavosText(totalWithheld(shown))}</strong></span>
        <span class="tenue">Los bloqueados no suman.</span>
      </div>
    </section>
  );
}
