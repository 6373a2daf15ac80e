// The control's side of a text field of the page (rewriting_field.ts): the events of one
// <input> or <textarea> handed to the pure function, and what it gives applied to the
// control. Every text field of the form kit is built on this, so each keeps its own undo
// list; `keepUndoInFields` keeps the engine's page-wide list from ever acting.
import { useRef, useState } from "preact/hooks";
import { historyInput } from "./edit_history";
import { engineGetsKey, rewritingFieldAt, rewritingFieldNext, type RewritingEvent, type RewritingKind, type RewritingState, type TextRange } from "./rewriting_field";

type TextControl = HTMLInputElement | HTMLTextAreaElement;

/** The props that bind an <input> or a <textarea> to the field. */
export interface RewritingInputProps {
  value: string;
  onKeyDown: (e: KeyboardEvent) => void;
  onBeforeInput: (e: InputEvent) => void;
  onInput: (e: Event) => void;
  onBlur: (e: FocusEvent) => void;
}

// The browser tests set this before the page starts: a text that changes behind the glue is
// then raised as the page's error. Only the glue writes a field's text while it is typed, so
// that its undo list holds what the user saw; a screen that rewrote it (a value handed back
// changed, a text written into the control) would be a field that rewrites its text outside
// its kind, with its undo replaying over the rewrite.
declare global {
  var __zundaChecks: boolean | undefined;
}
function rewrittenOutside(what: string): void {
  if (globalThis.__zundaChecks === true) queueMicrotask(() => { throw new Error(`texto de un campo reescrito fuera de su tipo: ${what}`); });
}

/**
 * The field of `kind` showing `value`; `onHand` gets each value it hands on, with the
 * field's state. A value other than the one it handed last is set from outside, and
 * starts its undo list afresh.
 */
export function useRewritingInput<R>(kind: RewritingKind<R>, value: string,
  onHand: (value: string, state: RewritingState<R>) => void): { state: RewritingState<R>; props: RewritingInputProps } {
  // Kept between renders, since the engine's events for one key come before any render.
  const field = useRef<RewritingState<R> | null>(null);
  const control = useRef<TextControl | null>(null);
  if (field.current === null) field.current = rewritingFieldAt(kind, value);
  else if (field.current.value !== value) {
    const was = field.current.text;
    field.current = rewritingFieldNext(kind, field.current, { kind: "set", value }).state;
    if (field.current.text !== was && control.current !== null && control.current === document.activeElement) {
      rewrittenOutside(`«${was}» pasó a «${field.current.text}» con el foco en el campo`);
    }
  }
  const [, rendered] = useState(0);
  const selection = (input: TextControl): TextRange => ({
    start: input.selectionStart ?? input.value.length, end: input.selectionEnd ?? input.value.length,
  });
  const focused = (input: TextControl) => document.activeElement === input;
  const apply = (e: Event, event: RewritingEvent) => {
    const input = e.currentTarget as TextControl;
    control.current = input;
    const was = field.current!;
    // Before the engine's own edit, the control shows what the field last gave it.
    if (event.kind !== "input" && input.value !== was.text) rewrittenOutside(`«${was.text}» pasó a «${input.value}» en el control`);
    const next = rewritingFieldNext(kind, was, event);
    field.current = next.state;
    if (next.cancel) e.preventDefault();
    if (next.show !== null) {
      if (input.value !== next.show.text) input.value = next.show.text;
      if (focused(input)) input.setSelectionRange(next.show.start, next.show.end);
    }
    if (next.state.text !== was.text || next.state.reading !== was.reading) rendered((n) => n + 1);
    if (next.hand !== null) onHand(next.hand, next.state);
  };
  return {
    state: field.current,
    props: {
      value: field.current.text,
      onKeyDown: (e) => apply(e, { kind: "key", key: e }),
      onBeforeInput: (e) => {
        const input = e.currentTarget as TextControl;
        apply(e, { kind: "beforeinput", inputType: e.inputType, focused: focused(input), selection: selection(input) });
      },
      onInput: (e) => {
        const input = e.currentTarget as TextControl;
        const ie = e as InputEvent;
        apply(e, {
          kind: "input", inputType: ie.inputType, data: ie.data, text: input.value,
          caret: input.selectionStart ?? input.value.length, focused: focused(input),
        });
      },
      onBlur: (e) => apply(e, { kind: "leave", selection: selection(e.currentTarget as TextControl) }),
    },
  };
}

/**
 * Keeps the engine's page-wide undo list from acting, for as long as the page runs (the
 * returned function ends it): its undo and redo keys are taken wherever the focus is, a
 * select, a button, a row or the page itself included, and the focused field steps its own
 * list for them; the engine's own undo or redo of another field's edit (its menu, its
 * command) is stopped, and the focused field steps its own list instead.
 */
export function keepUndoInFields(page: Window): () => void {
  const onKey = (e: KeyboardEvent) => {
    if (!engineGetsKey(e)) e.preventDefault();
  };
  const onBeforeInput = (e: InputEvent) => {
    if (historyInput(e.inputType) === null) return;
    e.preventDefault();
    const to = page.document.activeElement;
    if (to !== e.target && (to instanceof HTMLInputElement || to instanceof HTMLTextAreaElement)) {
      to.dispatchEvent(new InputEvent("beforeinput", { inputType: e.inputType, cancelable: true, bubbles: true }));
    }
  };
  page.addEventListener("keydown", onKey, true);
  page.addEventListener("beforeinput", onBeforeInput, true);
  return () => {
    page.removeEventListener("keydown", onKey, true);
    page.removeEventListener("beforeinput", onBeforeInput, true);
  };
}
