// The tools under "Herramientas", after "Retenciones", in the rail's order: the
// generic tools of the tool definitions first, then the tools with screens of their own.
import type { IconName } from "../../base/icons";
import type { ScreenEntry } from "../../base/screen_table";
import { GENERIC_TOOL_PREFIX, genericTools } from "../../rules/tool_definitions";
import { ToolScreen } from "./tool_screen";

export type ToolId = `calc:${string}` | "extemporaneidad" | "correccion" | "intereses" | "prestamo" | "tasas" | "ahorro";

export interface Tool {
  id: ToolId;
  titulo: string;
  icono: IconName;
}

export const railTools: readonly Tool[] = [
  ...genericTools.map((d): Tool => ({ id: `${GENERIC_TOOL_PREFIX}${d.kind}`, titulo: d.titulo, icono: "uvt" })),
  { id: "extemporaneidad", titulo: "Sanción por extemporaneidad", icono: "sanciones" },
  { id: "correccion", titulo: "Sanción por corrección", icono: "sanciones" },
  { id: "intereses", titulo: "Intereses de mora", icono: "intereses" },
  { id: "prestamo", titulo: "Préstamo y cuotas", icono: "finanzas" },
  { id: "tasas", titulo: "Conversión de tasas", icono: "finanzas" },
  { id: "ahorro", titulo: "Ahorro y metas", icono: "finanzas" },
];

const TOOLS_SUBTITLE = "Herramientas con reglas verificadas";

export function toolOfScreen(screen: string): Tool | null {
  return railTools.find((t) => t.id === screen) ?? null;
}

export const toolScreens: readonly ScreenEntry[] = railTools.map((t): ScreenEntry => ({
  id: t.id, group: "herramientas", title: t.titulo, icon: t.icono,
  subtitle: () => TOOLS_SUBTITLE,
  render: () => <ToolScreen screen={t.id} />,
}));
