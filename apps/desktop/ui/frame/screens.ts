// The screen table: every family's screens in the rail's order. The rail, the
// sheet's header and the sheet's body are all read from it.
import type { ScreenContext, ScreenEntry } from "../base/screen_table";
import { collectionScreens } from "../screens/collection/entries";
import { homeScreens } from "../screens/home/entries";
import { recordScreens } from "../screens/records/entries";
import { toolScreens } from "../screens/tools/entries";
import { withholdingScreens } from "../screens/withholding/entries";

export const screenTable: readonly ScreenEntry[] = [
  ...homeScreens, ...recordScreens, ...withholdingScreens, ...collectionScreens, ...toolScreens,
];

export function screenOf(screen: string): ScreenEntry | null {
  return screenTable.find((s) => s.id === screen) ?? null;
}

export function screenTitle(screen: string): string {
  return screenOf(screen)?.title ?? "";
}

export function screenSubtitle(screen: string, ctx: ScreenContext): string {
  return screenOf(screen)?.subtitle(ctx) ?? "";
}

// The key of the sheet's body: a new key builds the body anew.
export function bodyKey(screen: string): string {
  return screenOf(screen)?.sharedBody ?? screen;
}
