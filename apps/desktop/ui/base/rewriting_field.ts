// What a field that rewrites its text as it is typed (a whole-peso amount, a date with its
// own slashes, a text kept to digits) does with each thing that happens to it: a key, the
// engine's input events, leaving, a value set from outside. It gives the text and selection
// shown next, the value handed on, its own undo list, and whether the engine's own handling
// is stopped. What differs between such fields is their kind: how the text is read and
// rewritten. Pure: the field applies what it gives, and the tests call the same function.
//
// The engine's own undo list cannot follow a text the page rewrites: its steps replay over
// the rewrite. So the field keeps its own list, and the engine's undo and redo step that
// list only while the field has the focus; one that reaches the field's old edits from
// another field leaves its text as it stands.
import { emptyHistory, historyInput, historyKey, recordEdit, redoEdit, undoEdit, type EditHistory, type FieldState } from "./edit_history";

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

type State<R> = RewritingState<R>;

/** A field showing `value`, set from outside, with no edits behind it. */
export function rewritingFieldAt<R>(kind: RewritingKind<R>, value: string): RewritingState<R> {
  const text = kind.shown(value);
  return { text, value, reading: kind.read(text, false), history: emptyHistory, edited: false, editFrom: null, held: null };
}

const at = (text: string, s: TextRange): FieldState => ({ text, start: s.start, end: s.end });
const atEnd = (text: string): FieldState => ({ text, start: text.length, end: text.length });
const none = <S>(state: S, cancel = false): RewritingStep<S> => ({ state, cancel, show: null, hand: null });

/**
 * The field after one event. A state may carry more than `RewritingState` (a kind's own
 * options): what it carries stays, a value set from outside included.
 */
export function rewritingFieldNext<R, S extends State<R>>(kind: RewritingKind<R>, state: S, event: RewritingEvent): RewritingStep<S> {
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
    const r = (way === "undo" ? undoEdit : redoEdit)(state.history, state.text);
    return r === null ? null : { ...give(r.state, kind.read(r.state.text, true), r.history, true), cancel: true };
  };
  switch (event.kind) {
    case "set":
      return none({ ...state, ...rewritingFieldAt(kind, event.value) });
    case "key": {
      // Taken from the engine even with nothing to step, so that its undo never reaches another field's edits.
      const way = historyKey(event.key);
      return way === null ? none(state) : step(way) ?? none(state, true);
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
      return give(after, kind.read(edit.text, true), recordEdit(state.history, from, after), edit.text !== event.text);
    }
    case "leave": {
      // Once left, the text is judged as a whole and shown as the field shows it: that rewrite is an edit of its own.
      if (!state.edited) return none(state);
      const reading = kind.read(state.text, false);
      const shown = kind.left(state.text, reading);
      if (shown === state.text && kind.alike(reading, state.reading)) return none(state);
      const after = atEnd(shown);
      return give(after, reading, recordEdit(state.history, at(state.text, event.selection), after), shown !== state.text);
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
  };
}
