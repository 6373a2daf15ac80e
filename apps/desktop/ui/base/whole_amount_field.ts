// The whole-peso field as a field that rewrites its text (rewriting_field.ts): its text
// read and regrouped as whole_amount.ts says, the amount handed on, and on leaving the
// zeros in front gone and the dots as the field groups them.
import { leftAmountText, readWholeAmount, wholeAmountEdit, type WholeAmountReading } from "./whole_amount";
import { rewritingFieldAt, rewritingFieldNext, type RewritingEvent, type RewritingKind, type RewritingState, type RewritingStep } from "./rewriting_field";

export type { FieldKey, TextRange } from "./rewriting_field";

export interface AmountFieldState extends RewritingState<WholeAmountReading> {
  /** Hand on a refused text itself rather than no amount, for a screen whose readings refuse it. */
  readonly refusedAsText: boolean;
}

export type AmountFieldEvent = RewritingEvent;
export type AmountFieldStep = RewritingStep<AmountFieldState>;

function wholeAmountKind(refusedAsText: boolean): RewritingKind<WholeAmountReading> {
  return {
    read: readWholeAmount,
    value: (text, reading) => (reading.state.kind === "refused" && refusedAsText ? text : reading.amount),
    shown: (value) => value,
    edit: (before, text, caret, key) => {
      const e = wholeAmountEdit(before, text, caret, key);
      return { text: e.shown, caret: e.caret };
    },
    left: leftAmountText,
    alike: (a, b) => a.state.kind === b.state.kind,
  };
}

const kinds = { plain: wholeAmountKind(false), asText: wholeAmountKind(true) };

/** The whole-peso kind; with `refusedAsText` a refused text is handed on as it stands. */
export const amountKind = (refusedAsText: boolean): RewritingKind<WholeAmountReading> => (refusedAsText ? kinds.asText : kinds.plain);

/** A field showing `value`, set from outside, with no edits behind it. */
export function amountFieldAt(value: string, refusedAsText = false): AmountFieldState {
  return { ...rewritingFieldAt(amountKind(refusedAsText), value), refusedAsText };
}

/** The field after one event. */
export function amountFieldNext(state: AmountFieldState, event: AmountFieldEvent): AmountFieldStep {
  return rewritingFieldNext(amountKind(state.refusedAsText), state, event);
}
