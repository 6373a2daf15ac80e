// The withholding view: the bar of six sub-tabs and the active one's content.
// Only the active tab exists, so leaving a calculator discards its form.
import type { VNode } from "preact";
import { useEffect, useMemo, useState } from "preact/hooks";
import type { SectionRecord } from "../../base/records_model";
import type { TaxHistoryRow } from "../../base/replies";
import { perfilesTributarios } from "../../withholding/profiles";
import { CalendarioMunicipal } from "./calendar_tab";
import { HistorialTributario } from "./history_tab";
import { PestanaExterior } from "./exterior_tab";
import { PestanaReteIca } from "./reteica_tab";
import { PestanaReteIva } from "./reteiva_tab";
import { PestanaRetefuente } from "./retefuente_tab";
import "./withholding.css";

// The sub-tab with which the withholding screens open.
export type SubPestana = "retefuente" | "reteiva" | "exterior" | "reteica" | "calendario" | "historial";
export type PestanaRetenciones = SubPestana;

const pestanas: readonly { id: SubPestana; titulo: string }[] = [
  { id: "retefuente", titulo: "ReteFuente" },
  { id: "reteiva", titulo: "ReteIVA" },
  { id: "exterior", titulo: "Pagos al exterior" },
  { id: "reteica", titulo: "ReteICA" },
  { id: "calendario", titulo: "Calendario municipal" },
  { id: "historial", titulo: "Historial" },
];

export interface RetencionesProps {
  inicial?: PestanaRetenciones;
  perfiles: readonly SectionRecord[];
  proveedores: readonly SectionRecord[];
  historial: readonly TaxHistoryRow[];
  recargar: () => void;
  /** Told of every tab chosen on the bar, so the sheet's title can follow it. */
  alCambiar?: (p: SubPestana) => void;
}

export function Retenciones({ inicial = "retefuente", perfiles, proveedores, historial, recargar, alCambiar }: RetencionesProps): VNode {
  const [activa, setActiva] = useState<SubPestana>(inicial);
  // Asking again for the tab asked for last time keeps the one chosen on the bar.
  useEffect(() => setActiva(inicial), [inicial]);
  const tributarios = useMemo(() => perfilesTributarios(perfiles), [perfiles]);
  return (
    <div class="retenciones">
      <div role="tablist" aria-label="Retenciones" class="ret-barra">
        {pestanas.map((p) => (
          <button key={p.id} type="button" role="tab" aria-selected={p.id === activa} onClick={() => { setActiva(p.id); alCambiar?.(p.id); }}>
            {p.titulo}{p.id === "historial" ? ` (${historial.length})` : ""}
          </button>
        ))}
      </div>
      <div role="tabpanel">
        {activa === "retefuente" ? <PestanaRetefuente perfiles={tributarios} proveedores={proveedores} historial={historial} /> : null}
        {activa === "reteiva" ? <PestanaReteIva perfiles={tributarios} /> : null}
        {activa === "exterior" ? <PestanaExterior perfiles={tributarios} /> : null}
        {activa === "reteica" ? <PestanaReteIca perfiles={tributarios} /> : null}
        {activa === "calendario" ? <CalendarioMunicipal perfiles={tributarios} /> : null}
        {activa === "historial" ? <HistorialTributario historial={historial} recargar={recargar} /> : null}
      </div>
    </div>
  );
}
