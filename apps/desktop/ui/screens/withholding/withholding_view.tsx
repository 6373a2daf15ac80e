// The withholding view: the bar of six sub-tabs and the active one's content.
// Leaving a calculator for another discards its form; the history only covers it.
import type { VNode } from "preact";
import { useEffect, useMemo, useState } from "preact/hooks";
import type { SectionRecord } from "../../base/records_model";
import { onTabListKey } from "../../base/keyboard/tab_keys";
import type { TaxHistoryRow } from "../../base/replies";
import { perfilesTributarios, type TaxProfileView } from "../../withholding/profiles";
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

// One tab's content; the history's is drawn apart, since the tab it covers stays.
function TabContent({ tab, perfiles, proveedores, historial }: {
  tab: Exclude<WithholdingTab, "historial">; perfiles: readonly TaxProfileView[]; proveedores: readonly SectionRecord[];
  historial: readonly TaxHistoryRow[];
}): VNode {
  switch (tab) {
    case "retefuente": return <RetefuenteTab perfiles={perfiles} proveedores={proveedores} historial={historial} />;
    case "reteiva": return <ReteIvaTab perfiles={perfiles} />;
    case "exterior": return <ExteriorTab perfiles={perfiles} />;
    case "reteica": return <ReteIcaTab perfiles={perfiles} />;
    case "calendario": return <MunicipalCalendar perfiles={perfiles} />;
  }
}

export function WithholdingView({ inicial = "retefuente", perfiles, proveedores, historial, recargar, onTabChange }: WithholdingViewProps): VNode {
  const [active, setActive] = useState<WithholdingTab>(inicial);
  // The tab the user left for the history: hidden, not discarded, so a glance
  // at the history and back finds its inputs and result as they were.
  const [covered, setCovered] = useState<Exclude<WithholdingTab, "historial"> | null>(null);
  const choose = (p: WithholdingTab) => {
    setActive(p);
    if (p !== "historial") setCovered(p);
  };
  // Asking again for the tab asked for last time keeps the one chosen on the bar.
  useEffect(() => choose(inicial), [inicial]);
  const taxProfiles = useMemo(() => perfilesTributarios(perfiles), [perfiles]);
  const onHistory = active === "historial";
  const content = onHistory ? covered : active;
  return (
    <div class="retenciones">
      <div role="tablist" aria-label="Retenciones" class="ret-barra" onKeyDown={onTabListKey}>
        {tabs.map((p) => (
          <button key={p.id} type="button" role="tab" aria-selected={p.id === active} tabIndex={p.id === active ? 0 : -1}
            onClick={() => { choose(p.id); onTabChange?.(p.id); }}>
            {p.titulo}{p.id === "historial" ? ` (${historial.length})` : ""}
          </button>
        ))}
      </div>
      <div role="tabpanel">
        {content !== null ? (
          <div key={content} hidden={onHistory}>
            <TabContent tab={content} perfiles={taxProfiles} proveedores={proveedores} historial={historial} />
          </div>
        ) : null}
        {onHistory ? <TaxHistoryScreen historial={historial} recargar={recargar} /> : null}
      </div>
    </div>
  );
}
