// What a whole-peso field does with each thing that happens to it (a key, the engine's
// input events, leaving, a value set from outside), apart from its markup: the text and
// selection it shows next, the amount it hands on, its own undo list, and whether the
// engine's own handling is stopped. Pure: the field applies what it gives, and the tests
// call the same function.
//
// The engine keeps one undo list for the whole page, so its undo and redo may reach this
// field's old edits from another field; only an undo or redo meant for this field while it
// has the focus steps the field's own list, and any other leaves its text as it stands.
import { leftAmountText, readWholeAmount, wholeAmountEdit, type WholeAmountReading, type WholeAmountState } from "./whole_amount";
import { emptyHistory, historyInput, historyKey, recordEdit, redoEdit, undoEdit, type EditHistory, type FieldState } from "./edit_history";

/** A selection in the field's text (start = end for a caret). */
export interface TextRange {
  start: number;
  end: number;
}

export interface AmountFieldState {
  /** The text on screen. */
  readonly text: string;
  /** What the field handed on last, or the value set from outside. */
  readonly value: string;
  readonly reading: WholeAmountState;
  readonly history: EditHistory;
  /** Whether the text on screen came from the user's edits rather than from outside. */
  readonly edited: boolean;
  /** The selection the engine's edit under way started from, as its beforeinput found it. */
  readonly editFrom: TextRange | null;
  /** What stands after an engine's undo or redo that the field stopped, should the engine's edit come all the same. */
  readonly held: FieldState | null;
  /** Hand on a refused text itself rather than no amount, for a screen whose readings refuse it. */
  readonly refusedAsText: boolean;
}

/** What the engine's key event says of its keys. */
export interface FieldKey {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
}

export type AmountFieldEvent =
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

export interface AmountFieldStep {
  state: AmountFieldState;
  /** The engine's own handling of the event is stopped. */
  cancel: boolean;
  /** The text and selection the control shows next, where the engine did not leave them so. */
  show: FieldState | null;
  /** The value handed on, when the field hands one. */
  hand: string | null;
}

/** A field showing `value`, set from outside, with no edits behind it. */
export function amountFieldAt(value: string, refusedAsText = false): AmountFieldState {
  return {
    text: value, value, reading: readWholeAmount(value, false).state, history: emptyHistory, edited: false,
    editFrom: null, held: null, refusedAsText,
  };
}

const at = (text: string, s: TextRange): FieldState => ({ text, start: s.start, end: s.end });
const atEnd = (text: string): FieldState => ({ text, start: text.length, end: text.length });
const none = (state: AmountFieldState, cancel = false): AmountFieldStep => ({ state, cancel, show: null, hand: null });

// The field showing `shown`, read as `reading`, with the history given: what it hands on follows.
function give(state: AmountFieldState, shown: FieldState, reading: WholeAmountReading, history: EditHistory, show: boolean): AmountFieldStep {
  const hand = reading.state.kind === "refused" && state.refusedAsText ? shown.text : reading.amount;
  return {
    state: { ...state, text: shown.text, value: hand, reading: reading.state, history, edited: true, editFrom: null, held: null },
    cancel: false,
    show: show ? shown : null,
    hand,
  };
}

// One step of the field's own list, back or forth, with the text and selection it restores; null when there is none to take.
function step(state: AmountFieldState, way: "undo" | "redo"): AmountFieldStep | null {
  const r = (way === "undo" ? undoEdit : redoEdit)(state.history, state.text);
  return r === null ? null : { ...give(state, r.state, readWholeAmount(r.state.text, true), r.history, true), cancel: true };
}

/** The field after one event. */
export function amountFieldNext(state: AmountFieldState, event: AmountFieldEvent): AmountFieldStep {
  switch (event.kind) {
    case "set":
      return none(amountFieldAt(event.value, state.refusedAsText));
    case "key": {
      // Taken from the engine even with nothing to step, so that its undo never reaches another field's edits.
      const way = historyKey(event.key);
      return way === null ? none(state) : step(state, way) ?? none(state, true);
    }
    case "beforeinput": {
      const way = historyInput(event.inputType);
      if (way === null) return none({ ...state, editFrom: event.selection, held: null });
      // An undo or redo from elsewhere in the page is stopped here, and changes nothing.
      const stepped = event.focused ? step(state, way) : null;
      if (stepped === null) return none({ ...state, held: at(state.text, event.selection) }, true);
      return { ...stepped, state: { ...stepped.state, held: stepped.show } };
    }
    case "input": {
      const way = historyInput(event.inputType);
      if (way !== null) {
        // The engine undid or redid an edit of its own list all the same: the text stands as this field says.
        if (state.held !== null) return { ...none({ ...state, held: null }), show: state.held };
        const stepped = event.focused ? step(state, way) : null;
        return stepped === null ? { ...none(state), show: atEnd(state.text) } : { ...stepped, cancel: false };
      }
      const from = at(state.text, state.editFrom ?? { start: state.text.length, end: state.text.length });
      const edit = wholeAmountEdit(state.text, event.text, event.caret, { inputType: event.inputType, data: event.data });
      const after = { text: edit.shown, start: edit.caret, end: edit.caret };
      // Written back at once, so a refused character never shows and what stays on screen is what is read.
      return give(state, after, edit, recordEdit(state.history, from, after), edit.shown !== event.text);
    }
    case "leave": {
      // Once left, the text is judged whole or refused, zeros in front go, and whole dots show as the field groups them.
      if (!state.edited) return none(state);
      const reading = readWholeAmount(state.text, false);
      const shown = leftAmountText(state.text, reading);
      if (shown === state.text && reading.state.kind === state.reading.kind) return none(state);
      const after = atEnd(shown);
      return give(state, after, reading, recordEdit(state.history, at(state.text, event.selection), after), shown !== state.text);
    }
  }
}
