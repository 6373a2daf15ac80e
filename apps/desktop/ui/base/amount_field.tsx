// The whole-peso field of every screen: an amount in whole pesos, grouped as it is typed,
// with its own undo list. What it does with each key and each edit is the pure
// `amountFieldNext` (whole_amount_field.ts); this component only applies it.
import type { VNode } from "preact";
import { useRef, useState } from "preact/hooks";
import { amountFieldAt, amountFieldNext, type AmountFieldEvent, type AmountFieldState, type TextRange } from "./whole_amount_field";
import { Field } from "./form_kit";

/** What a whole-peso field says while its text carries centavos; `nombre` is "la base" or "el valor". */
export function wholePesosHint(nombre: string): string {
  return `Escribe ${nombre} en pesos enteros, sin centavos.`;
}

/**
 * An amount in whole pesos, grouped as it is typed ("1500000" shows "1.500.000"), the caret
 * kept after the same digits; while the field has focus, zeros an edit leaves in front
 * stand, and they go once it is left. The text is read as the amount reader reads it: the
 * user's own separators stay as typed, a text that typing on can still make whole stands
 * unmarked while the field has focus (the digits so far are handed on) and is judged once
 * the field is left; any other text that is not whole stays as typed, marked, with the
 * reader's reason under it (`decimalRefusal` for a decimal part), and the field hands on ""
 * (no amount) until it is whole; with `refusedAsText` it hands on the refused text itself,
 * for a screen whose readings refuse it and which keeps it while the field is hidden.
 */
export function AmountField({ label, value, onChange, hint, error, placeholder, decimalRefusal, refusedAsText = false }: {
  label: string; value: string; onChange: (text: string) => void; hint?: string; error?: string;
  placeholder?: string; decimalRefusal: string; refusedAsText?: boolean;
}): VNode {
  // Kept between renders, since the engine's events for one key come before any render.
  const field = useRef<AmountFieldState | null>(null);
  if (field.current === null || field.current.value !== value) {
    field.current = field.current === null ? amountFieldAt(value, refusedAsText) : amountFieldNext(field.current, { kind: "set", value }).state;
  }
  const [, rendered] = useState(0);
  const { text, reading } = field.current;
  const refused = reading.kind === "refused";
  const note = reading.kind === "refused" ? reading.reason ?? decimalRefusal : error ?? hint;
  const selection = (input: HTMLInputElement): TextRange => ({
    start: input.selectionStart ?? input.value.length, end: input.selectionEnd ?? input.value.length,
  });
  const apply = (input: HTMLInputElement, e: Event, event: AmountFieldEvent) => {
    const was = field.current!;
    const next = amountFieldNext(was, event);
    field.current = next.state;
    if (next.cancel) e.preventDefault();
    if (next.show !== null) {
      if (input.value !== next.show.text) input.value = next.show.text;
      if (document.activeElement === input) input.setSelectionRange(next.show.start, next.show.end);
    }
    if (next.state.text !== was.text || next.state.reading !== was.reading) rendered((n) => n + 1);
    if (next.hand !== null) onChange(next.hand);
  };
  const focused = (input: HTMLInputElement) => document.activeElement === input;
  return (
    <Field label={label} hint={note} pending={refused || error !== undefined}>
      <input type="text" inputMode="numeric" value={text} placeholder={placeholder}
        aria-invalid={refused ? true : undefined}
        onKeyDown={(e) => apply(e.currentTarget, e, { kind: "key", key: e })}
        onBeforeInput={(e) => apply(e.currentTarget, e, {
          kind: "beforeinput", inputType: e.inputType, focused: focused(e.currentTarget), selection: selection(e.currentTarget),
        })}
        onInput={(e) => {
          const input = e.currentTarget;
          const ie = e as InputEvent;
          apply(input, e, {
            kind: "input", inputType: ie.inputType, data: ie.data, text: input.value,
            caret: input.selectionStart ?? input.value.length, focused: focused(input),
          });
        }}
        onBlur={(e) => apply(e.currentTarget, e, { kind: "leave", selection: selection(e.currentTarget) })} />
    </Field>
  );
}
