// What the Tab stops on, as the page marks it up: one list for every module that
// looks for the controls inside a part of the page (the focus keeper, the scroll boxes).
export const FOCUS_STOPS = "a[href], button, input, select, textarea, summary, [tabindex]";

/** Whether `el`, found by FOCUS_STOPS, takes the Tab by its own markup: not disabled, not set to tabindex -1. */
export function takesTab(el: Element): el is HTMLElement {
  return el instanceof HTMLElement && el.tabIndex >= 0 && (el as HTMLButtonElement).disabled !== true;
}
