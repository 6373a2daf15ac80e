// The tool screen for a screen id; any id that is no tool shows nothing.
import type { VNode } from "preact";
import { genericToolOfScreen } from "../../rules/tool_definitions";
import { SavingsTool, LoanTool, RatesTool } from "./financial_tools";
import { GenericTool } from "./generic_tool";
import { CorrectionTool, LateFilingTool, InterestTool } from "./sanction_screens";

export function ToolScreen({ screen }: { screen: string }): VNode | null {
  switch (screen) {
    case "extemporaneidad": return <LateFilingTool />;
    case "correccion": return <CorrectionTool />;
    case "intereses": return <InterestTool />;
    case "prestamo": return <LoanTool />;
    case "tasas": return <RatesTool />;
    case "ahorro": return <SavingsTool />;
  }
  const def = genericToolOfScreen(screen);
  return def ? <GenericTool def={def} /> : null;
}
