// For the tests: a page with two text fields, the field under test and another of the plain
// kind, typed key by key (whole_amount.cases.ts's key names) as an engine edits them. Each
// field's glue is applied to every event, and the page takes the keys the engine does not get
// (engineGetsKey); the engine keeps one undo list for the page, each entry the field an edit
// was made in, the text it found and the text it left, and steps it for its own undo and redo
// commands (its menu: the keys Undo and Redo here) and for any undo key the page leaves it.
import { expect } from "vitest";
import { keysOf } from "./whole_amount.fixture";
import { engineGetsKey, plainTextKind, rewritingFieldAt, rewritingFieldNext, type RewritingEvent, type RewritingKind, type RewritingState } from "./rewriting_field";

// The two ways an engine's undo reaches a field's old edits: it asks the field first (a
// beforeinput it can stop; a refused step moves to the other list, as WebKitGTK moves it), or
// it edits the field's text and then tells it (an input event alone).
export type Engine = "asks" | "tells";

/** What the clipboard holds for the key Paste. */
export const PASTED = "2026-03-15";

export interface Typed<R> {
  state: RewritingState<R>;
  /** The text on screen after the last key. */
  shown: string;
  /** The texts the field showed after each key, in order. */
  seen: string[];
  /** The other field's text after the last key. */
  other: string;
}

interface ModelField {
  kind: RewritingKind<unknown>;
  state: RewritingState<unknown>;
  text: string;
  // The selection: where it was started, and where the caret stands now.
  anchor: number;
  caret: number;
  maxLength: number;
}

/** The field of `kind`, from `start`, after `keys`; `maxLength` is the control's, as the engine keeps it. */
export function typeInto<R>(kind: RewritingKind<R>, start: RewritingState<R>, keys: string,
  { engine = "tells", maxLength = Infinity, afterKey }: { engine?: Engine; maxLength?: number; afterKey?: (state: RewritingState<R>, text: string) => void } = {}): Typed<R> {
  const field: ModelField = { kind: kind as RewritingKind<unknown>, state: start, text: start.text, anchor: start.text.length, caret: start.text.length, maxLength };
  const other: ModelField = { kind: plainTextKind as RewritingKind<unknown>, state: rewritingFieldAt(plainTextKind, ""), text: "", anchor: 0, caret: 0, maxLength: Infinity };
  let focus: ModelField | null = field;
  type EngineEdit = { in: ModelField; before: string; after: string };
  const undoList: EngineEdit[] = [];
  const redoList: EngineEdit[] = [];
  const seen: string[] = [];
  const from = (f: ModelField) => Math.min(f.anchor, f.caret);
  const to = (f: ModelField) => Math.max(f.anchor, f.caret);
  const selection = (f: ModelField) => ({ start: from(f), end: to(f) });
  const send = (f: ModelField, event: RewritingEvent) => {
    const r = rewritingFieldNext(f.kind, f.state, event);
    f.state = r.state;
    if (r.show !== null) {
      if (r.show.text !== f.text) [f.text, f.anchor, f.caret] = [r.show.text, r.show.text.length, r.show.text.length];
      if (focus === f) [f.anchor, f.caret] = [r.show.start, r.show.end];
    }
    expect(f.state.text, keys).toBe(f.text);
    return r;
  };
  const edit = (f: ModelField, raw: string, at: number, inputType: string, data: string | null) => {
    if (send(f, { kind: "beforeinput", inputType, focused: focus === f, selection: selection(f) }).cancel) return;
    undoList.push({ in: f, before: f.text, after: raw });
    redoList.length = 0;
    [f.text, f.anchor, f.caret] = [raw, at, at];
    send(f, { kind: "input", inputType, data, text: raw, caret: at, focused: focus === f });
  };
  const leave = () => {
    if (focus !== null) send(focus, { kind: "leave", selection: selection(focus) });
    focus = null;
  };
  // The engine's own undo or redo of the page's last edit, wherever it was.
  const engineStep = (way: "undo" | "redo") => {
    const [list, back] = way === "undo" ? [undoList, redoList] : [redoList, undoList];
    const e = list.pop();
    if (e === undefined) return;
    back.push(e);
    const f = e.in;
    const restored = way === "undo" ? e.before : e.after;
    const inputType = way === "undo" ? "historyUndo" : "historyRedo";
    if (engine === "asks") {
      // The page stops it, and the focused field steps its own list instead (keepUndoInFields).
      if (focus !== null && focus !== f) send(focus, { kind: "beforeinput", inputType, focused: true, selection: selection(focus) });
      if (send(f, { kind: "beforeinput", inputType, focused: focus === f, selection: selection(f) }).cancel) return;
    }
    // The engine takes the focus into the field whose edit it undoes.
    if (focus !== f) leave();
    focus = f;
    [f.text, f.anchor, f.caret] = [restored, restored.length, restored.length];
    send(f, { kind: "input", inputType, data: null, text: restored, caret: restored.length, focused: true });
  };
  const move = (f: ModelField, at: number) => { f.anchor = f.caret = Math.max(0, Math.min(f.text.length, at)); };
  for (const key of keysOf(keys)) {
    const f = focus;
    if (key === "Click" || key === "Elsewhere") {
      const into = key === "Click" ? field : other;
      if (focus !== into) leave();
      focus = into;
      move(into, into.text.length);
    } else if (key === "Tab") leave();
    else if (key === "Reset") {
      // The screen's render writes the value into the control.
      [field.text, field.anchor, field.caret] = [kind.shown(""), 0, 0];
      send(field, { kind: "set", value: "" });
    } else if (key === "Undo" || key === "Redo") engineStep(key === "Undo" ? "undo" : "redo");
    else if (f === null) throw new Error(`${key} with no field focused`);
    else if (key === "Home") move(f, 0);
    else if (key === "End") move(f, f.text.length);
    else if (key === "ArrowLeft") move(f, from(f) !== to(f) ? from(f) : f.caret - 1);
    else if (key === "ArrowRight") move(f, from(f) !== to(f) ? to(f) : f.caret + 1);
    else if (key === "Shift+ArrowRight") f.caret = Math.min(f.text.length, f.caret + 1);
    else if (key.startsWith("Control+")) {
      const name = key.slice(key.lastIndexOf("+") + 1);
      const shiftKey = key.includes("Shift+");
      const k = { key: shiftKey ? name.toUpperCase() : name, ctrlKey: true, shiftKey, metaKey: false, altKey: false };
      send(f, { kind: "key", key: k });
      if (engineGetsKey(k)) engineStep(name === "z" && !shiftKey ? "undo" : "redo");
    } else if (key === "Backspace" || key === "Delete") {
      const [a, b] = from(f) !== to(f) ? [from(f), to(f)] : key === "Backspace" ? [f.caret - 1, f.caret] : [f.caret, f.caret + 1];
      if (a >= 0 && b <= f.text.length) edit(f, f.text.slice(0, a) + f.text.slice(b), a, key === "Backspace" ? "deleteContentBackward" : "deleteContentForward", null);
    } else if (key === "Paste") {
      const room = Math.max(0, f.maxLength - (f.text.length - (to(f) - from(f))));
      const pasted = PASTED.slice(0, room);
      edit(f, f.text.slice(0, from(f)) + pasted + f.text.slice(to(f)), from(f) + pasted.length, "insertFromPaste", pasted);
    } else if (f.text.length - (to(f) - from(f)) < f.maxLength) edit(f, f.text.slice(0, from(f)) + key + f.text.slice(to(f)), from(f) + 1, "insertText", key);
    seen.push(field.text);
    afterKey?.(field.state as RewritingState<R>, field.text);
  }
  return { state: field.state as RewritingState<R>, shown: field.text, seen, other: other.text };
}
