// The undo list of a field that writes its own text after each key (the whole-peso
// fields): the engine's own list cannot follow a text the page rewrites, so the field
// keeps its edits here, each with the text and selection that stood before it and after
// it, and Ctrl+Z and Ctrl+Shift+Z step through them. Pure: the field applies what it gives.

/** A field's text and its selection (start = end for a caret). */
export interface FieldState {
  text: string;
  start: number;
  end: number;
}

interface EditStep {
  before: FieldState;
  after: FieldState;
}

/** The edits in order, and how many of them stand (the rest were undone and can be redone). */
export interface EditHistory {
  readonly steps: readonly EditStep[];
  readonly at: number;
}

export const emptyHistory: EditHistory = { steps: [], at: 0 };

// The text that stands once the history's standing edits are applied; null for none.
function standing(h: EditHistory): string | null {
  if (h.at > 0) return h.steps[h.at - 1].after.text;
  return h.steps.length > 0 ? h.steps[0].before.text : null;
}

/**
 * The history with one more edit, from `before` to `after`; the edits undone before it
 * can no longer be redone. An edit that leaves the text as it was is none. A `before`
 * that is not the text the history ends on was set from outside (a form reset, a value
 * loaded): the edits before it no longer lead to it, and the history starts afresh.
 */
export function recordEdit(h: EditHistory, before: FieldState, after: FieldState): EditHistory {
  if (before.text === after.text) return h;
  const kept = standing(h) === before.text ? h.steps.slice(0, h.at) : [];
  return { steps: [...kept, { before, after }], at: kept.length + 1 };
}

/** One edit back from the text `shown`: the state that stood before it, or null when there is none to undo. */
export function undoEdit(h: EditHistory, shown: string): { history: EditHistory; state: FieldState } | null {
  if (h.at === 0 || standing(h) !== shown) return null;
  return { history: { steps: h.steps, at: h.at - 1 }, state: h.steps[h.at - 1].before };
}

/** One undone edit again from the text `shown`: the state that stood after it, or null when there is none to redo. */
export function redoEdit(h: EditHistory, shown: string): { history: EditHistory; state: FieldState } | null {
  if (h.at === h.steps.length || standing(h) !== shown) return null;
  return { history: { steps: h.steps, at: h.at + 1 }, state: h.steps[h.at].after };
}

/** Which way a key or an engine's own command steps the history: Ctrl+Z back, Ctrl+Shift+Z and Ctrl+Y forward. */
export function historyKey(e: { key: string; ctrlKey: boolean; metaKey: boolean; altKey: boolean; shiftKey: boolean }): "undo" | "redo" | null {
  if (!(e.ctrlKey || e.metaKey) || e.altKey) return null;
  const key = e.key.toLowerCase();
  if (key === "z") return e.shiftKey ? "redo" : "undo";
  return key === "y" && !e.shiftKey ? "redo" : null;
}

/** The same for an engine's own undo and redo (its menu, its shortcut), as its input events name them. */
export function historyInput(inputType: string | undefined): "undo" | "redo" | null {
  return inputType === "historyUndo" ? "undo" : inputType === "historyRedo" ? "redo" : null;
}
