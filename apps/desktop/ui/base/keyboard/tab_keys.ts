// A tab list is one stop in the Tab order, its selected tab; Left and Right move
// the focus to the neighbour (round from either end), Home and End to the first
// and the last. Moving the focus chooses nothing: Enter or Space open the tab.

/** The index of the tab a key moves the focus to from tab `index` of `count`; null for a key that moves nothing. */
export function tabKeyTarget(key: string, index: number, count: number): number | null {
  if (count <= 0 || index < 0 || index >= count) return null;
  switch (key) {
    case "ArrowRight": return (index + 1) % count;
    case "ArrowLeft": return (index - 1 + count) % count;
    case "Home": return 0;
    case "End": return count - 1;
    default: return null;
  }
}

/** The tab list's key handler: the focus moves among the elements of role tab inside it. */
export function onTabListKey(e: KeyboardEvent): void {
  if (e.altKey || e.ctrlKey || e.metaKey || e.shiftKey) return;
  const list = e.currentTarget as HTMLElement;
  const tabs = [...list.querySelectorAll<HTMLElement>("[role='tab']")];
  const target = tabKeyTarget(e.key, tabs.indexOf(e.target as HTMLElement), tabs.length);
  if (target === null) return;
  e.preventDefault();
  tabs[target].focus();
}
