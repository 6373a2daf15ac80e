// The screens the rail opens and the sheet shows, with the title and subtitle
// of each. The sheet's body for every id is chosen in sheet_body.tsx.
import { GENERIC_TOOL_PREFIX, genericTools } from "../rules/tool_definitions";
import type { IconName } from "../base/icons";
import { formatInteger } from "../base/format";
import type { RecordsModel, SeccionId } from "../base/records_model";
import { recordSections } from "../base/sections";

export type ToolId = `calc:${string}` | "extemporaneidad" | "correccion" | "intereses" | "prestamo" | "tasas" | "ahorro";
export type Pantalla = "inicio" | SeccionId | "historial-trib" | "recibir" | "retenciones" | ToolId;

// The sub-tab with which the withholding screens open.
export type PestanaRetenciones = "retefuente" | "historial" | "calendario";

export interface Herramienta {
  id: ToolId;
  titulo: string;
  icono: IconName;
}

// The tools under "Herramientas", after "Retenciones", in the rail's order: the
// generic tools of the tool definitions first, then the tools with screens of their own.
export const herramientasDelRiel: readonly Herramienta[] = [
  ...genericTools.map((d): Herramienta => ({ id: `${GENERIC_TOOL_PREFIX}${d.kind}`, titulo: d.titulo, icono: "uvt" })),
  { id: "extemporaneidad", titulo: "Sanción por extemporaneidad", icono: "sanciones" },
  { id: "correccion", titulo: "Sanción por corrección", icono: "sanciones" },
  { id: "intereses", titulo: "Intereses de mora", icono: "intereses" },
  { id: "prestamo", titulo: "Préstamo y cuotas", icono: "finanzas" },
  { id: "tasas", titulo: "Conversión de tasas", icono: "finanzas" },
  { id: "ahorro", titulo: "Ahorro y metas", icono: "finanzas" },
];

export const TITULO_INICIO = "Inicio";
export const TITULO_HISTORIAL = "Historial tributario";
export const TITULO_RECIBIR = "Recibir facturas";
export const TITULO_RETENCIONES = "Retenciones";

const fixedScreens: Readonly<Record<string, { titulo: string; subtitulo: string }>> = {
  inicio: { titulo: TITULO_INICIO, subtitulo: "Tu información de RUREV Aze, en el computador" },
  "historial-trib": {
    titulo: TITULO_HISTORIAL, subtitulo: "Fotografías de tus cálculos: no se recalculan con reglas nuevas",
  },
  recibir: { titulo: TITULO_RECIBIR, subtitulo: "Facturas que te envían otros teléfonos, cifradas y sin servidor" },
  retenciones: {
    titulo: TITULO_RETENCIONES, subtitulo: "ReteFuente, ReteIVA y pagos al exterior con el motor de RUREV Aze",
  },
};

const TOOLS_SUBTITLE = "Herramientas con reglas verificadas";

export function sectionOfScreen(screen: Pantalla): SeccionId | null {
  return recordSections.find((s) => s.id === screen)?.id ?? null;
}

export function toolOfScreen(screen: Pantalla): Herramienta | null {
  return herramientasDelRiel.find((t) => t.id === screen) ?? null;
}

export function screenTitle(screen: Pantalla): string {
  const fixed = fixedScreens[screen];
  if (fixed) return fixed.titulo;
  const section = recordSections.find((s) => s.id === screen);
  if (section) return section.titulo;
  return toolOfScreen(screen)?.titulo ?? "";
}

export function screenSubtitle(screen: Pantalla, datos: RecordsModel): string {
  const fixed = fixedScreens[screen];
  if (fixed) return fixed.subtitulo;
  const section = sectionOfScreen(screen);
  if (section) return `${formatInteger(datos[section].length)} registros recibidos del teléfono`;
  return toolOfScreen(screen) ? TOOLS_SUBTITLE : "";
}
