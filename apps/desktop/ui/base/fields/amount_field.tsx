// The whole-peso field of every screen: an amount in whole pesos, grouped as it is typed,
// with its own undo list. It is a field that rewrites its text (rewriting_input.ts) of the
// whole-peso kind (whole_amount_field.ts); this component adds its label and its note.
import type { VNode } from "preact";
import { amountKind } from "./whole_amount_field";
import { useRewritingInput } from "./rewriting_input";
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
  const { state, props } = useRewritingInput(amountKind(refusedAsText), value, onChange);
  const reading = state.reading.state;
  const refused = reading.kind === "refused";
  const note = reading.kind === "refused" ? reading.reason ?? decimalRefusal : error ?? hint;
  return (
    <Field label={label} hint={note} pending={refused || error !== undefined}>
      <input type="text" inputMode="numeric" placeholder={placeholder} aria-invalid={refused ? true : undefined} {...props} />
    </Field>
  );
}
