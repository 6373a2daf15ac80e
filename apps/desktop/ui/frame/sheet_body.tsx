// The body of the sheet for a screen id, from the screen table. The sheet
// rebuilds the body on every change of screen, so a screen's own inputs are
// lost when the user leaves it; screens that share a body keep it between them.
import type { VNode } from "preact";
import type { ScreenContext } from "../base/screen_table";
import { ComingSoon } from "./placeholder";
import { screenOf, screenTitle } from "./screens";

export function SheetBody({ screen, ctx }: { screen: string; ctx: ScreenContext }): VNode | null {
  const entry = screenOf(screen);
  return entry ? entry.render(ctx) : <ComingSoon titulo={screenTitle(screen)} />;
}
