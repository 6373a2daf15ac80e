// For the tests: a page with one field that rewrites its text and one plain line of text,
// typed key by key (whole_amount.cases.ts's key names) as an engine edits them. The field's
// glue is applied to every event; the engine keeps one undo list for the page, each entry
// the text an edit found and the text it left.
import { expect } from "vitest";
import { keysOf } from "./whole_amount.cases";
import { rewritingFieldNext, type RewritingEvent, type RewritingKind, type RewritingState } from "./rewriting_field";

// The two ways an engine's undo from another field reaches the field's old edits: it asks
// the field first (a beforeinput it can stop; a refused step stays on the engine's list,
// as the window's shell keeps it), or it edits the field's text and then tells it (an
// input event alone).
export type Engine = "asks" | "tells";

export interface Typed<S> {
  state: S;
  /** The text on screen after the last key. */
  shown: string;
  /** The texts the field showed after each key, in order. */
  seen: string[];
}

/** The field of `kind`, from `start`, after `keys`; `maxLength` is the control's, as the engine keeps it. */
export function typeInto<R, S extends RewritingState<R>>(kind: RewritingKind<R>, start: S, keys: string,
  { engine = "tells", maxLength = Infinity, afterKey }: { engine?: Engine; maxLength?: number; afterKey?: (state: S, text: string) => void } = {}): Typed<S> {
  let field = start;
  let text = start.text;
  // The selection: where it was started, and where the caret stands now.
  let anchor = text.length;
  let caret = text.length;
  let focused = true;
  let elsewhere = false;
  let other = "";
  type EngineEdit = { inField: boolean; before: string; after: string };
  const undoList: EngineEdit[] = [];
  const redoList: EngineEdit[] = [];
  const seen: string[] = [];
  const from = () => Math.min(anchor, caret);
  const to = () => Math.max(anchor, caret);
  const send = (event: RewritingEvent) => {
    const r = rewritingFieldNext(kind, field, event);
    field = r.state;
    if (r.show !== null) {
      if (r.show.text !== text) [text, anchor, caret] = [r.show.text, r.show.text.length, r.show.text.length];
      if (focused) [anchor, caret] = [r.show.start, r.show.end];
    }
    expect(field.text, keys).toBe(text);
    return r;
  };
  const edit = (raw: string, at: number, inputType: string, data: string | null) => {
    if (send({ kind: "beforeinput", inputType, focused, selection: { start: from(), end: to() } }).cancel) return;
    undoList.push({ inField: true, before: text, after: raw });
    redoList.length = 0;
    [text, anchor, caret] = [raw, at, at];
    send({ kind: "input", inputType, data, text: raw, caret: at, focused });
  };
  // The engine's own undo or redo of the page's last edit, wherever it was.
  const engineStep = (way: "undo" | "redo") => {
    const [list, back] = way === "undo" ? [undoList, redoList] : [redoList, undoList];
    const e = list.pop();
    if (e === undefined) return;
    back.push(e);
    const restored = way === "undo" ? e.before : e.after;
    if (!e.inField) {
      other = restored;
      return;
    }
    const inputType = way === "undo" ? "historyUndo" : "historyRedo";
    const selection = { start: from(), end: to() };
    if (engine === "asks" && send({ kind: "beforeinput", inputType, focused, selection }).cancel) {
      list.push(back.pop()!);
      return;
    }
    [text, anchor, caret] = [restored, restored.length, restored.length];
    send({ kind: "input", inputType, data: null, text: restored, caret: restored.length, focused });
  };
  const move = (to: number) => { anchor = caret = Math.max(0, Math.min(text.length, to)); };
  for (const key of keysOf(keys)) {
    const selected = from() !== to();
    const ctrl = { ctrlKey: key.startsWith("Control+"), shiftKey: key.includes("Shift+"), metaKey: false, altKey: false };
    if (elsewhere && key !== "Click") {
      // The other field is a plain one: its keys edit it, and its undo and redo are the engine's.
      if (key === "Control+z") engineStep("undo");
      else if (key === "Control+Shift+z" || key === "Control+y") engineStep("redo");
      else {
        const after = key === "Backspace" ? other.slice(0, -1) : other + key;
        undoList.push({ inField: false, before: other, after });
        redoList.length = 0;
        other = after;
      }
      continue;
    }
    if (key === "Reset") {
      // The screen's render writes the value into the control.
      [text, anchor, caret] = [kind.shown(""), 0, 0];
      send({ kind: "set", value: "" });
    } else if (key === "Home") move(0);
    else if (key === "End") move(text.length);
    else if (key === "Click") {
      [focused, elsewhere] = [true, false];
      move(text.length);
    } else if (key === "ArrowLeft") move(selected ? from() : caret - 1);
    else if (key === "ArrowRight") move(selected ? to() : caret + 1);
    else if (key === "Shift+ArrowRight") caret = Math.min(text.length, caret + 1);
    else if (key.startsWith("Control+")) {
      const name = key.slice(key.lastIndexOf("+") + 1);
      const r = send({ kind: "key", key: { key: ctrl.shiftKey ? name.toUpperCase() : name, ...ctrl } });
      if (!r.cancel) engineStep(name === "z" && !ctrl.shiftKey ? "undo" : "redo");
    } else if (key === "Backspace" || key === "Delete") {
      const [a, b] = selected ? [from(), to()] : key === "Backspace" ? [caret - 1, caret] : [caret, caret + 1];
      if (a >= 0 && b <= text.length) edit(text.slice(0, a) + text.slice(b), a, key === "Backspace" ? "deleteContentBackward" : "deleteContentForward", null);
    } else if (key === "Tab" || key === "Elsewhere") {
      send({ kind: "leave", selection: { start: from(), end: to() } });
      focused = false;
      elsewhere = key === "Elsewhere";
    } else if (text.length - (to() - from()) < maxLength) edit(text.slice(0, from()) + key + text.slice(to()), from() + 1, "insertText", key);
    seen.push(text);
    afterKey?.(field, text);
  }
  return { state: field, shown: text, seen };
}
