// The body of the sheet for each screen id, with what the shell hands to it.
// The sheet rebuilds the body on every change of screen, so a screen's own
// inputs are lost when the user leaves it.
import type { VNode } from "preact";
import { Home, type HomeProps } from "../screens/home/home";
import { CollectionScreen } from "../screens/collection/collection_screen";
import { PantallaPorVenir } from "./placeholder";
import type { TaxHistoryRow } from "../base/replies";
import { RecordsBrowser } from "../screens/records/records_browser";
import { ToolScreen } from "../screens/tools/tool_screen";
import { Retenciones } from "../screens/withholding/withholding_view";
import { screenTitle, sectionOfScreen, toolOfScreen, type Pantalla, type PestanaRetenciones } from "./screens";

// Everything a hosted screen may be given, beyond the home screen's own props.
export interface SheetContext {
  home: HomeProps;
  duenio: string | null; // records browser
  onVincular: () => void; // records browser: opens the home screen
  inicial: PestanaRetenciones; // withholding screens
  historial: TaxHistoryRow[]; // withholding screens
  recargar: () => void; // withholding screens: reloads the tax history
  recibidas: number; // collection screen
}

// Both withholding screens ("retenciones", "historial-trib") show the same view,
// opened on the sub-tab the shell asked for.
export function SheetBody({ screen, ctx }: { screen: Pantalla; ctx: SheetContext }): VNode {
  if (screen === "inicio") return <Home {...ctx.home} />;
  if (screen === "recibir") return <CollectionScreen recibidas={ctx.recibidas} />;
  const seccion = sectionOfScreen(screen);
  if (seccion !== null) {
    return <RecordsBrowser pestana={seccion} registros={ctx.home.datos[seccion]} perfiles={ctx.home.datos.perfiles}
      duenio={ctx.duenio} onVincular={ctx.onVincular} />;
  }
  if (toolOfScreen(screen)) return <ToolScreen screen={screen} />;
  if (screen === "retenciones" || screen === "historial-trib") {
    return <Retenciones inicial={ctx.inicial} perfiles={ctx.home.datos.perfiles} proveedores={ctx.home.datos.proveedores}
      historial={ctx.historial} recargar={ctx.recargar} />;
  }
  return <PantallaPorVenir titulo={screenTitle(screen)} />;
}
