// The two entries of the withholding view in the screen table. Both show the
// same view, opened on the sub-tab last asked for: the rail asks for the
// history under "Mis datos" and for ReteFuente under "Herramientas".
import type { ScreenContext, ScreenEntry } from "../../base/screen_table";
import { Retenciones, type PestanaRetenciones } from "./withholding_view";

export const TITULO_HISTORIAL = "Historial tributario";
export const TITULO_RETENCIONES = "Retenciones";

// The history has a screen of its own, so the sheet's title and the rail follow the bar.
const view = (screen: string) => (ctx: ScreenContext) => (
  <Retenciones inicial={ctx.pestana as PestanaRetenciones} perfiles={ctx.datos.perfiles} proveedores={ctx.datos.proveedores}
    historial={ctx.historial} recargar={ctx.recargarHistorial} alCambiar={(p) => {
      const destino = p === "historial" ? "historial-trib" : "retenciones";
      if (destino !== screen) ctx.ir(destino, p);
    }} />
);

export const withholdingScreens: readonly ScreenEntry[] = [
  {
    id: "historial-trib", group: "datos", title: TITULO_HISTORIAL, icon: "agenda", pestana: "historial",
    subtitle: () => "Fotografías de tus cálculos: no se recalculan con reglas nuevas",
    count: (ctx) => ctx.historial.length,
    render: view("historial-trib"),
  },
  {
    id: "retenciones", group: "herramientas", title: TITULO_RETENCIONES, icon: "calculos", pestana: "retefuente",
    subtitle: () => "ReteFuente, ReteIVA y pagos al exterior con el motor de RUREV Aze",
    render: view("retenciones"),
  },
];
