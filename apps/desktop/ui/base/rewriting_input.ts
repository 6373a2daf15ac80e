// The control's side of a field that rewrites its text (rewriting_field.ts): the events
// of one <input> handed to the pure function, and what it gives applied to the control.
// Every such field of the form kit is built on this, so each keeps its own undo list.
import { useRef, useState } from "preact/hooks";
import { rewritingFieldAt, rewritingFieldNext, type RewritingEvent, type RewritingKind, type RewritingState, type TextRange } from "./rewriting_field";

/** The props that bind an <input> to the field. */
export interface RewritingInputProps {
  value: string;
  onKeyDown: (e: KeyboardEvent) => void;
  onBeforeInput: (e: InputEvent) => void;
  onInput: (e: Event) => void;
  onBlur: (e: FocusEvent) => void;
}

/**
 * The field of `kind` showing `value`; `onHand` gets each value it hands on, with the
 * field's state. A value other than the one it handed last is set from outside, and
 * starts its undo list afresh. `start` builds the state the first time (a kind's options).
 */
export function useRewritingInput<R, S extends RewritingState<R>>(kind: RewritingKind<R>, value: string,
  onHand: (value: string, state: S) => void, start?: (value: string) => S): { state: S; props: RewritingInputProps } {
  // Kept between renders, since the engine's events for one key come before any render.
  const field = useRef<S | null>(null);
  if (field.current === null) field.current = start?.(value) ?? (rewritingFieldAt(kind, value) as S);
  else if (field.current.value !== value) field.current = rewritingFieldNext(kind, field.current, { kind: "set", value }).state;
  const [, rendered] = useState(0);
  const selection = (input: HTMLInputElement): TextRange => ({
    start: input.selectionStart ?? input.value.length, end: input.selectionEnd ?? input.value.length,
  });
  const focused = (input: HTMLInputElement) => document.activeElement === input;
  const apply = (e: Event, event: RewritingEvent) => {
    const input = e.currentTarget as HTMLInputElement;
    const was = field.current!;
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
        const input = e.currentTarget as HTMLInputElement;
        apply(e, { kind: "beforeinput", inputType: e.inputType, focused: focused(input), selection: selection(input) });
      },
      onInput: (e) => {
        const input = e.currentTarget as HTMLInputElement;
        const ie = e as InputEvent;
        apply(e, {
          kind: "input", inputType: ie.inputType, data: ie.data, text: input.value,
          caret: input.selectionStart ?? input.value.length, focused: focused(input),
        });
      },
      onBlur: (e) => apply(e, { kind: "leave", selection: selection(e.currentTarget as HTMLInputElement) }),
    },
  };
}
