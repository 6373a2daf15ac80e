// The tool screen for a screen id; any id that is no tool shows nothing.
import type { VNode } from "preact";
import { genericToolOfScreen } from "../../rules/tool_definitions";
import { Ahorro, Prestamo, Tasas } from "./financial_tools";
import { HerramientaGenerica } from "./generic_tool";
import { Correccion, Extemporaneidad, Intereses } from "./sanction_screens";

export function ToolScreen({ screen }: { screen: string }): VNode | null {
  switch (screen) {
    case "extemporaneidad": return <Extemporaneidad />;
    case "correccion": return <Correccion />;
    case "intereses": return <Intereses />;
    case "prestamo": return <Prestamo />;
    case "tasas": return <Tasas />;
    case "ahorro": return <Ahorro />;
  }
  const def = genericToolOfScreen(screen);
  return def ? <HerramientaGenerica def={def} /> : null;
}
