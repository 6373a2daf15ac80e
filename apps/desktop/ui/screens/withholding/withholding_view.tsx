// The withholding view: the bar of six sub-tabs and the active one's content.
// Only the active tab exists, so leaving a calculator discards its form.
import type { VNode } from "preact";
import { useEffect, useMemo, useState } from "preact/hooks";
import type { SectionRecord } from "../../base/records_model";
import type { TaxHistoryRow } from "../../base/replies";
import { perfilesTributarios } from "../../withholding/profiles";
import { MunicipalCalendar } from "./calendar_tab";
import { TaxHistoryScreen } from "./history_tab";
import { ExteriorTab } from "./exterior_tab";
import { ReteIcaTab } from "./reteica_tab";
import { ReteIvaTab } from "./reteiva_tab";
import { RetefuenteTab } from "./retefuente_tab";
import "./withholding.css";

// The sub-tab with which the withholding screens open.
export type WithholdingTab = "retefuente" | "reteiva" | "exterior" | "reteica" | "calendario" | "historial";

const tabs: readonly { id: WithholdingTab; titulo: string }[] = [
  { id: "retefuente", titulo: "ReteFuente" },
  { id: "reteiva", titulo: "ReteIVA" },
  { id: "exterior", titulo: "Pagos al exterior" },
  { id: "reteica", titulo: "ReteICA" },
  { id: "calendario", titulo: "Calendario municipal" },
  { id: "historial", titulo: "Historial" },
];

export interface WithholdingViewProps {
  inicial?: WithholdingTab;
  perfiles: readonly SectionRecord[];
  proveedores: readonly SectionRecord[];
  historial: readonly TaxHistoryRow[];
  recargar: () => void;
  /** Told of every tab chosen on the bar, so the sheet's title can follow it. */
  onTabChange?: (p: WithholdingTab) => void;
}

export function WithholdingView({ inicial = "retefuente", perfiles, proveedores, historial, recargar, onTabChange }: WithholdingViewProps): VNode {
  const [active, setActive] = useState<WithholdingTab>(inicial);
  // Asking again for the tab asked for last time keeps the one chosen on the bar.
  useEffect(() => setActive(inicial), [inicial]);
  const taxProfiles = useMemo(() => perfilesTributarios(perfiles), [perfiles]);
  return (
    <div class="retenciones">
      <div role="tablist" aria-label="Retenciones" class="ret-barra">
        {tabs.map((p) => (
          <button key={p.id} type="button" role="tab" aria-selected={p.id === active} onClick={() => { setActive(p.id); onTabChange?.(p.id); }}>
            {p.titulo}{p.id === "historial" ? ` (${historial.length})` : ""}
          </button>
        ))}
      </div>
      <div role="tabpanel">
        {active === "retefuente" ? <RetefuenteTab perfiles={taxProfiles} proveedores={proveedores} historial={historial} /> : null}
        {active === "reteiva" ? <ReteIvaTab perfiles={taxProfiles} /> : null}
        {active === "exterior" ? <ExteriorTab perfiles={taxProfiles} /> : null}
        {active === "reteica" ? <ReteIcaTab perfiles={taxProfiles} /> : null}
        {active === "calendario" ? <MunicipalCalendar perfiles={taxProfiles} /> : null}
        {active === "historial" ? <TaxHistoryScreen historial={historial} recargar={recargar} /> : null}
      </div>
    </div>
  );
}
