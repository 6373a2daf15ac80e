// The shape of the screen table. Each screen family lists its screens once
// (id, rail group, title, subtitle, icon, count and body); the frame builds the
// rail, the sheet's header and the sheet's body from those lists, so a new
// screen is added in its own folder.
import type { VNode } from "preact";
import type { IconName } from "./icons";
import type { RecordsModel } from "./records_model";
import type { LanInterface, PairingStatus, TaxHistoryRow } from "./replies";

// Opens a screen; a screen with sub-tabs opens on the one named.
export type Navigate = (screen: string, pestana?: string) => void;

// The phone link as the home screen shows it.
export interface PairingView {
  interfaces: LanInterface[];
  host: string;
  setHost: (host: string) => void;
  qr: string;
  status: PairingStatus | null;
  terminado: boolean;
  err: string;
  iniciar: () => void;
  cancelar: () => void;
}

// Everything the frame hands to a screen.
export interface ScreenContext {
  datos: RecordsModel;
  duenio: string | null;
  historial: readonly TaxHistoryRow[];
  recargar: () => void; // reloads the tax history
  recibidas: number;
  ultima: string | null;
  pestana: string; // the sub-tab last asked for
  pairing: PairingView;
  ir: Navigate;
  descargarTodo: (datos: RecordsModel) => void;
}

// "inicio" stands alone at the top of the rail; the others under their heading.
export type ScreenGroup = "inicio" | "datos" | "herramientas";

export interface ScreenEntry {
  id: string;
  group: ScreenGroup;
  title: string;
  subtitle: (ctx: ScreenContext) => string;
  icon: IconName;
  pestana?: string; // the sub-tab the rail opens the screen on
  // Screens naming the same body share it: it lives while either shows.
  sharedBody?: string;
  count?: (ctx: ScreenContext) => number | undefined;
  render: (ctx: ScreenContext) => VNode | null;
}
