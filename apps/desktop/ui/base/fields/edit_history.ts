// The undo list of one text field of the page (every one keeps its own, rewriting_field.ts):
// the engine's own list is one for the whole page and replays over a text the page rewrites,
// so each field keeps its edits here, each with the text and selection that stood before it
// and after it, and Ctrl+Z and Ctrl+Shift+Z step through them. Pure: the field applies what
// it gives.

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
  /** Whether the last edit is a run of typing that the next key typed joins. */
  readonly open: boolean;
}

export const emptyHistory: EditHistory = { steps: [], at: 0, open: false };

const same = (a: FieldState, b: FieldState) => a.text === b.text && a.start === b.start && a.end === b.end;

/**
 * The history with one more edit, from `before` to `after`; the edits undone before it
 * can no longer be redone. An edit that leaves the text as it was is none. A `typing` edit
 * that starts where an open run of typing left the text and caret joins that run, as the
 * engines group typing: one step however many keys, until the caret is moved, the field
 * is left, or anything but typing edits it.
 */
export function recordEdit(h: EditHistory, before: FieldState, after: FieldState, typing = false): EditHistory {
  if (before.text === after.text) return h;
  const kept = h.steps.slice(0, h.at);
  const last = kept[kept.length - 1];
  if (typing && h.open && h.at === h.steps.length && last !== undefined && same(last.after, before)) {
    // A run that ends where it began (a key typed and erased) is no step.
    const run = last.before.text === after.text ? [] : [{ before: last.before, after }];
    const steps = [...kept.slice(0, -1), ...run];
    return { steps, at: steps.length, open: run.length > 0 };
  }
  return { steps: [...kept, { before, after }], at: kept.length + 1, open: typing };
}

/** The history with its run of typing closed: the next key typed is a step of its own. */
export function closeRun(h: EditHistory): EditHistory {
  return h.open ? { ...h, open: false } : h;
}

/** One edit back: the state that stood before it, or null when there is none to undo. */
export function undoEdit(h: EditHistory): { history: EditHistory; state: FieldState } | null {
  if (h.at === 0) return null;
  return { history: { steps: h.steps, at: h.at - 1, open: false }, state: h.steps[h.at - 1].before };
}

/** One undone edit again: the state that stood after it, or null when there is none to redo. */
export function redoEdit(h: EditHistory): { history: EditHistory; state: FieldState } | null {
  if (h.at === h.steps.length) return null;
  return { history: { steps: h.steps, at: h.at + 1, open: false }, state: h.steps[h.at].after };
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

// The edits the engines group into one run of typing: keys that insert or delete where the caret stands.
const TYPING = new Set(["insertText", "insertCompositionText", "insertLineBreak", "insertParagraph",
  "deleteContentBackward", "deleteContentForward", "deleteWordBackward", "deleteWordForward"]);

/** Whether an engine's edit, as its input event names it, is typing (a paste, a cut or a drop is not). */
export function isTyping(inputType: string | undefined): boolean {
  return inputType !== undefined && TYPING.has(inputType);
}
