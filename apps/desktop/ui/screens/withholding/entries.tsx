// The two entries of the withholding view in the screen table. Both show the
// same view, opened on the sub-tab last asked for: the rail asks for the
// history under "Mis datos" and for ReteFuente under "Herramientas". The view
// lives while either shows, so going to the history and back keeps its inputs.
import type { ScreenContext, ScreenEntry } from "../../base/screen_table";
import { HISTORY_TITLE } from "./history_tab";
import { WithholdingView, type WithholdingTab } from "./withholding_view";

export const WITHHOLDING_TITLE = "Retenciones";

// The history has a screen of its own, so the sheet's title and the rail follow the bar.
const view = (screen: string) => (ctx: ScreenContext) => (
  <WithholdingView inicial={ctx.pestana as WithholdingTab} perfiles={ctx.datos.perfiles} proveedores={ctx.datos.proveedores}
    historial={ctx.historial} recargar={ctx.recargar} onTabChange={(p) => {
      const target = p === "historial" ? "historial-trib" : "retenciones";
      if (target !== screen) ctx.ir(target, p);
    }} />
);

export const withholdingScreens: readonly ScreenEntry[] = [
  {
    id: "historial-trib", group: "datos", title: HISTORY_TITLE, icon: "agenda", pestana: "historial", sharedBody: "retenciones",
    subtitle: () => "Fotografías de tus cálculos: no se recalculan con reglas nuevas",
    count: (ctx) => ctx.historial.length,
    render: view("historial-trib"),
  },
  {
    id: "retenciones", group: "herramientas", title: WITHHOLDING_TITLE, icon: "calculos", pestana: "retefuente", sharedBody: "retenciones",
    subtitle: () => "ReteFuente, ReteIVA y pagos al exterior con el motor de RUREV Aze",
    render: view("retenciones"),
  },
];
