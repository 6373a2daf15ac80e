// One entry per data section in the screen table, in the sections' order.
import { formatInteger } from "../../rules";
import type { ScreenEntry } from "../../base/screen_table";
import { recordSections } from "../../base/sections";
import { RecordsBrowser } from "./records_browser";

export const recordScreens: readonly ScreenEntry[] = recordSections.map((s): ScreenEntry => ({
  id: s.id, group: "datos", title: s.titulo, icon: s.icono,
  subtitle: (ctx) => `${formatInteger(ctx.datos[s.id].length)} registros recibidos del teléfono`,
  count: (ctx) => ctx.datos[s.id].length,
  render: (ctx) => (
    <RecordsBrowser pestana={s.id} registros={ctx.datos[s.id]} perfiles={ctx.datos.perfiles} duenio={ctx.duenio}
      onVincular={() => ctx.ir("inicio")} />
  ),
}));
