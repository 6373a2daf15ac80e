// What a text field of the page does with each thing that happens to it: a key, the
// engine's input events, leaving, a value set from outside. It gives the text and selection
// shown next, the value handed on, its own undo list, and whether the engine's own handling
// is stopped. What differs between fields is their kind: how the text is read and rewritten
// as it is typed (a whole-peso amount, a date with its own slashes, a text kept to digits),
// or not at all (the plain kind). Pure: the field applies what it gives, and the tests call
// the same function.
//
// The engine keeps one undo list for the whole page, and its steps replay over a text the
// page rewrites and reach fields other than the focused one, or gone from the page. So every
// field keeps its own list, and the engine's never acts: the page takes its undo and redo
// keys wherever the focus is, the focused field steps its own list for them and for the
// engine's own commands, and one of those that reaches a field from elsewhere leaves its
// text as it stands.
import { closeRun, emptyHistory, historyInput, historyKey, isTyping, recordEdit, redoEdit, undoEdit, type EditHistory, type FieldState } from "./edit_history";

/** A selection in the field's text (start = end for a caret). */
export interface TextRange {
  start: number;
  end: number;
}

/** How one kind of field reads its text and rewrites it; `R` is its reading. */
export interface RewritingKind<R> {
  /** The reading of a text, while the field has the focus or once it is left. */
  read(text: string, focused: boolean): R;
  /** The value handed on for a text so read. */
  value(text: string, reading: R): string;
  /** The text shown for a value set from outside. */
  shown(value: string): string;
  /** The text and caret that stand after the engine's edit left `text` with its caret at `caret`; `before` is what stood. */
  edit(before: string, text: string, caret: number, key: { inputType: string; data: string | null }): { text: string; caret: number };
  /** The text shown once the field is left. */
  left(text: string, reading: R): string;
  /** Whether two readings show alike, so that leaving with the same text changes nothing. */
  alike(a: R, b: R): boolean;
  /** Whether a run of typing is one step of the undo list, as the engines group it, rather than each key one. */
  readonly groupsTyping: boolean;
}

export interface RewritingState<R> {
  /** The text on screen. */
  readonly text: string;
  /** What the field handed on last, or the value set from outside. */
  readonly value: string;
  readonly reading: R;
  readonly history: EditHistory;
  /** Whether the text on screen came from the user's edits rather than from outside. */
  readonly edited: boolean;
  /** The selection the engine's edit under way started from, as its beforeinput found it. */
  readonly editFrom: TextRange | null;
  /** What stands after an engine's undo or redo that the field stopped, should the engine's edit come all the same. */
  readonly held: FieldState | null;
}

/** What the engine's key event says of its keys. */
export interface FieldKey {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
}

export type RewritingEvent =
  /** A key pressed in the field. */
  | { kind: "key"; key: FieldKey }
  /** The engine about to edit the field. */
  | { kind: "beforeinput"; inputType: string; focused: boolean; selection: TextRange }
  /** The engine's edit done: the text and caret it left. */
  | { kind: "input"; inputType: string; data: string | null; text: string; caret: number; focused: boolean }
  /** The field left, with the selection that stood. */
  | { kind: "leave"; selection: TextRange }
  /** A value set from outside: a form reset, a record loaded. */
  | { kind: "set"; value: string };

export interface RewritingStep<S> {
  state: S;
  /** The engine's own handling of the event is stopped. */
  cancel: boolean;
  /** The text and selection the control shows next, where the engine did not leave them so. */
  show: FieldState | null;
  /** The value handed on, when the field hands one. */
  hand: string | null;
}

/** A field showing `value`, set from outside, with no edits behind it. */
export function rewritingFieldAt<R>(kind: RewritingKind<R>, value: string): RewritingState<R> {
  const text = kind.shown(value);
  return { text, value, reading: kind.read(text, false), history: emptyHistory, edited: false, editFrom: null, held: null };
}

const at = (text: string, s: TextRange): FieldState => ({ text, start: s.start, end: s.end });
const atEnd = (text: string): FieldState => ({ text, start: text.length, end: text.length });
const none = <S>(state: S, cancel = false): RewritingStep<S> => ({ state, cancel, show: null, hand: null });

/** The field after one event. */
export function rewritingFieldNext<R>(kind: RewritingKind<R>, state: RewritingState<R>, event: RewritingEvent): RewritingStep<RewritingState<R>> {
  type S = RewritingState<R>;
  // The field showing `shown`, read as `reading`, with the history given: what it hands on follows.
  const give = (shown: FieldState, reading: R, history: EditHistory, show: boolean): RewritingStep<S> => {
    const hand = kind.value(shown.text, reading);
    return {
      state: { ...state, text: shown.text, value: hand, reading, history, edited: true, editFrom: null, held: null },
      cancel: false,
      show: show ? shown : null,
      hand,
    };
  };
  // One step of the field's own list, back or forth, with the text and selection it restores; null when there is none to take.
  const step = (way: "undo" | "redo"): RewritingStep<S> | null => {
    const r = (way === "undo" ? undoEdit : redoEdit)(state.history);
    return r === null ? null : { ...give(r.state, kind.read(r.state.text, true), r.history, true), cancel: true };
  };
  switch (event.kind) {
    case "set":
      // The edits before a value set from outside no longer lead to it: the list starts afresh.
      return none(rewritingFieldAt(kind, event.value));
    case "key": {
      // The page has taken the key from the engine (pageTakesKey), with or without a step to take.
      const way = historyKey(event.key);
      return way === null ? none(state) : step(way) ?? none(state);
    }
    case "beforeinput": {
      const way = historyInput(event.inputType);
      if (way === null) return none({ ...state, editFrom: event.selection, held: null });
      // An undo or redo from elsewhere in the page is stopped here, and changes nothing.
      const stepped = event.focused ? step(way) : null;
      if (stepped === null) return none({ ...state, held: at(state.text, event.selection) }, true);
      return { ...stepped, state: { ...stepped.state, held: stepped.show } };
    }
    case "input": {
      const way = historyInput(event.inputType);
      if (way !== null) {
        // The engine undid or redid an edit of its own list all the same: the text stands as this field says.
        if (state.held !== null) return { ...none({ ...state, held: null }), show: state.held };
        const stepped = event.focused ? step(way) : null;
        return stepped === null ? { ...none(state), show: atEnd(state.text) } : { ...stepped, cancel: false };
      }
      const from = at(state.text, state.editFrom ?? { start: state.text.length, end: state.text.length });
      const edit = kind.edit(state.text, event.text, event.caret, { inputType: event.inputType, data: event.data });
      const after = { text: edit.text, start: edit.caret, end: edit.caret };
      // Written back at once, so a refused character never shows and what stays on screen is what is read.
      const typing = kind.groupsTyping && isTyping(event.inputType);
      return give(after, kind.read(edit.text, true), recordEdit(state.history, from, after, typing), edit.text !== event.text);
    }
    case "leave": {
      // Once left, the text is judged as a whole and shown as the field shows it: that rewrite is an edit of its own.
      // Leaving ends a run of typing, as in the engines.
      const history = closeRun(state.history);
      if (!state.edited) return none({ ...state, history });
      const reading = kind.read(state.text, false);
      const shown = kind.left(state.text, reading);
      if (shown === state.text && kind.alike(reading, state.reading)) return none({ ...state, history });
      const after = atEnd(shown);
      return give(after, reading, recordEdit(history, at(state.text, event.selection), after), shown !== state.text);
    }
  }
}

/**
 * The kind of a text that a rule keeps as it is typed (digits only, say): the kept text is
 * the value, and the caret stays after the same kept characters.
 */
export function keptTextKind(keep: (text: string) => string): RewritingKind<string> {
  return {
    read: (text) => text,
    value: (text) => text,
    shown: (value) => value,
    edit: (_before, text, caret) => {
      const kept = keep(text);
      return { text: kept, caret: kept === text ? caret : Math.min(kept.length, keep(text.slice(0, caret)).length) };
    },
    left: (text) => text,
    alike: (a, b) => a === b,
    groupsTyping: false,
  };
}

/**
 * The kind of a field that rewrites nothing (a name, a note, a search, a password, a box of
 * pasted text): the text is the value, and its undo list holds what the user saw, a run of
 * typing one step (inserts and deletes alike, until the caret is moved or the field left),
 * a paste, a cut or a drop one step, a value set from outside none.
 */
export const plainTextKind: RewritingKind<string> = { ...keptTextKind((text) => text), groupsTyping: true };

/**
 * Whether the engine gets a key, wherever the focus is: never an undo or redo key, even
 * with nothing for the focused field to step or no field focused, so that the engine's
 * page-wide list never reaches a field other than the focused one.
 */
export function engineGetsKey(key: FieldKey): boolean {
  return historyKey(key) === null;
}
