// The rules of a whole-peso field, apart from its markup: what stands on screen after
// an edit and where the caret goes, what amount the field hands on, and when its text
// is refused and why. A text is read as the amount reader reads it; while the field
// has focus, a text that typing on at its end can still make whole is not refused yet.
import { groupThousands, parseAmount, separatorsGroupThousands } from "../../rules";
import { amountFieldText } from "../format";

/**
 * How a field's text stands: whole (its amount is handed on), pending (typing on at its
 * end can still make it whole; the digits so far are handed on), or refused, with the
 * amount reader's message, or none where the refusal is for a decimal part (the
 * field's own "… sin centavos." text).
 */
export type WholeAmountState = { kind: "whole" } | { kind: "pending" } | { kind: "refused"; reason: string | null };

export interface WholeAmountReading {
  /** The amount text handed on ("1.500.000"), "" while refused or when the text has no digit. */
  amount: string;
  state: WholeAmountState;
}

export interface WholeAmountEdit extends WholeAmountReading {
  shown: string;
  caret: number;
}

/** What the browser did to the text: its input type and the characters it inserted. */
export interface AmountKey {
  inputType?: string;
  data?: string | null;
}

const WHOLE: WholeAmountState = { kind: "whole" };
const PENDING: WholeAmountState = { kind: "pending" };
// What typing on at the end can still add: the rest of a thousands group, or zero centavos.
const GROUP_ENDS = ["0", "00", "000"];
const CENTAVO_ENDS = ["0", "00"];

// The texts that typing on could make of `text`: the rest of a group at its end, and a
// digit in front of a separator that an edit left first (",000,000" after its "1" went).
function completions(text: string): string[] {
  const ends = GROUP_ENDS.map((end) => text + end);
  return /^[.,]/.test(text) ? [...ends, "1" + text] : ends;
}

// The pesos of a text the amount reader takes as a whole, non-negative amount, grouped; else null.
function wholePesos(text: string): string | null {
  const r = parseAmount(text);
  if (!r.ok || r.value.money.minor < 0 || r.value.money.minor % 100 !== 0) return null;
  return groupThousands(String(r.value.money.minor / 100));
}

/**
 * How the field reads a text (only digits, "." and ","). Thousands grouped with either
 * separator, and amounts with zero centavos ("1.500.000,00"), are whole; while `focused`,
 * a text that the rest of a group or zero centavos typed at its end, or a digit typed in
 * front of its first separator, would make whole is pending; anything else is refused at
 * once. The amount is the digits' value: zeros in front count for nothing.
 */
export function readWholeAmount(text: string, focused: boolean): WholeAmountReading {
  if (!/\d/.test(text)) return { amount: "", state: WHOLE };
  if (separatorsGroupThousands(text)) return { amount: amountFieldText(text), state: WHOLE };
  if (focused && completions(text).some(separatorsGroupThousands)) {
    return { amount: amountFieldText(text), state: PENDING };
  }
  const pesos = wholePesos(text);
  if (pesos !== null) return { amount: pesos, state: WHOLE };
  if (focused) {
    const completed = CENTAVO_ENDS.map((end) => wholePesos(text + end)).find((p) => p !== null);
    if (completed != null) return { amount: completed, state: PENDING };
  }
  const r = parseAmount(text);
  // Too many decimals is a decimal part all the same: the field admits none.
  const reason = r.ok || r.error.code === "demasiados_decimales" ? null : r.error.message;
  return { amount: "", state: { kind: "refused", reason } };
}

/** The text a field shows once it is left: the user's commas stay, dots are grouped as the field groups, zeros in front go. */
export function leftAmountText(text: string, reading: WholeAmountReading): string {
  if (reading.state.kind !== "whole" || (text.includes(",") && reading.amount !== "")) return text;
  return reading.amount;
}

// The field's own grouping of a text's digits, zeros in front kept: an edit under way
// leaves them ("1.000.000" without its "1" stands as "000.000", ready for a "2").
const fieldGrouped = (text: string) => groupThousands(text.replace(/\D/g, ""));

// Where the caret stands after `count` digits of `text` (before any separator after them).
function afterDigits(text: string, count: number): number {
  if (count <= 0) return 0;
  let seen = 0;
  for (let i = 0; i < text.length; i++) {
    if (/\d/.test(text[i]) && ++seen === count) return i + 1;
  }
  return text.length;
}

const digitCount = (text: string) => text.replace(/\D/g, "").length;

/**
 * The field's own grouping after an edit of digits: the digits regrouped, zeros in front
 * kept while the field has focus, the caret after the same digits as before. A Backspace
 * or Delete that took only a grouping dot takes the digit beside it, so every such key
 * takes one digit.
 */
function regrouped(before: string, cleaned: string, caret: number, key: AmountKey): { shown: string; caret: number } {
  let digits = cleaned.replace(/\D/g, "");
  let k = digitCount(cleaned.slice(0, caret));
  if (before === fieldGrouped(before) && digits === before.replace(/\D/g, "") && cleaned !== before) {
    if (key.inputType === "deleteContentBackward" && k > 0) {
      digits = digits.slice(0, k - 1) + digits.slice(k);
      k -= 1;
    } else if (key.inputType === "deleteContentForward" && k < digits.length) {
      digits = digits.slice(0, k) + digits.slice(k + 1);
    }
  }
  const shown = groupThousands(digits);
  return { shown, caret: afterDigits(shown, k) };
}

/**
 * A whole-peso field's text after an edit, while it has focus: `before` is the text that
 * stood, `text` and `caret` what the browser left. Letters and signs are dropped. Commas
 * are always the user's, and so are dots typed or pasted, or typed into a text the user
 * wrote: such text stays as written. Otherwise the dots are the field's grouping, and
 * the digits are regrouped with the caret after the same digits.
 */
export function wholeAmountEdit(before: string, text: string, caret: number, key: AmountKey = {}): WholeAmountEdit {
  const cleaned = text.replace(/[^\d.,]/g, "");
  const cleanCaret = text.slice(0, caret).replace(/[^\d.,]/g, "").length;
  const usersOwn = cleaned.includes(",") || /[.,]/.test(key.data ?? "") || key.inputType?.startsWith("insertFrom") === true
    || before !== fieldGrouped(before);
  if (!/[.,]/.test(cleaned) || !usersOwn) {
    const r = regrouped(before, cleaned, cleanCaret, key);
    return { ...r, ...readWholeAmount(r.shown, true) };
  }
  return { shown: cleaned, caret: cleanCaret, ...readWholeAmount(cleaned, true) };
}
