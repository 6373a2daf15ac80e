// The whole-peso field as a field that rewrites its text (rewriting_field.ts): its text
// read and regrouped as whole_amount.ts says, the amount handed on, and on leaving the
// zeros in front gone and the dots as the field groups them.
import { leftAmountText, readWholeAmount, wholeAmountEdit, type WholeAmountReading } from "./whole_amount";
import type { RewritingKind } from "./rewriting_field";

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
    groupsTyping: false,
  };
}

const kinds = { plain: wholeAmountKind(false), asText: wholeAmountKind(true) };

/** The whole-peso kind; with `refusedAsText` a refused text is handed on as it stands. */
export const amountKind = (refusedAsText: boolean): RewritingKind<WholeAmountReading> => (refusedAsText ? kinds.asText : kinds.plain);
