import { describe, expect, it } from "vitest";
import { CENTAVOS_REFUSAL, keysOf, wholeAmountCases } from "./whole_amount.cases";
import { digitsAmountEdit, leftAmountText, readWholeAmount, wholeAmountEdit, type WholeAmountReading } from "./whole_amount";

// A line of text as the browser edits it, the field's rules applied after every key.
function typeInto(keys: string) {
  let text = "";
  let caret = 0;
  let reading: WholeAmountReading = readWholeAmount("", true);
  let firstMarked: string | undefined;
  const edit = (raw: string, at: number, inputType: string, data: string | null) => {
    const e = wholeAmountEdit(text, raw, at, { inputType, data });
    text = e.shown;
    caret = e.caret;
    reading = e;
  };
  for (const key of keysOf(keys)) {
    if (key === "Home") caret = 0;
    else if (key === "End" || key === "Click") caret = text.length;
    else if (key === "ArrowLeft") caret = Math.max(0, caret - 1);
    else if (key === "ArrowRight") caret = Math.min(text.length, caret + 1);
    else if (key === "Backspace") { if (caret > 0) edit(text.slice(0, caret - 1) + text.slice(caret), caret - 1, "deleteContentBackward", null); }
    else if (key === "Delete") { if (caret < text.length) edit(text.slice(0, caret) + text.slice(caret + 1), caret, "deleteContentForward", null); }
    else if (key === "Tab") {
      reading = readWholeAmount(text, false);
      text = leftAmountText(text, reading);
    } else edit(text.slice(0, caret) + key + text.slice(caret), caret + 1, "insertText", key);
    if (firstMarked === undefined && reading.state.kind === "refused") firstMarked = text;
  }
  const refusal = reading.state.kind === "refused" ? reading.state.reason ?? CENTAVOS_REFUSAL : undefined;
  return { shown: text, reads: reading.state.kind === "refused" ? null : reading.amount, refusal, firstMarked };
}

describe("a whole-peso field typed key by key", () => {
  it.each(wholeAmountCases)("$keys stands as $shown and reads $reads", (c) => {
    expect(typeInto(c.keys)).toEqual({ shown: c.shown, reads: c.reads, refusal: c.refusal, firstMarked: c.firstMarked });
  });
});

describe("how a whole-peso field reads its text", () => {
  // [text, while the field has focus, once it is left]: the amount handed on, or the refusal's reason.
  const COMMA = "La coma no se entiende ni como decimal ni como separador de miles.";
  const DOT = "El punto no se entiende ni como decimal ni como separador de miles.";
  const DOTS = "No se entiende el formato del importe. Escríbelo como 1.500.000,50.";
  const read = (text: string, focused: boolean) => {
    const r = readWholeAmount(text, focused);
    if (r.state.kind === "refused") return { refused: r.state.reason ?? CENTAVOS_REFUSAL };
    return r.state.kind === "pending" ? { pending: r.amount } : { whole: r.amount };
  };
  it.each([
    ["1500000", { whole: "1.500.000" }, { whole: "1.500.000" }],
    ["1.500.000", { whole: "1.500.000" }, { whole: "1.500.000" }],
    ["1,500,000", { whole: "1.500.000" }, { whole: "1.500.000" }],
    ["0,500", { whole: "500" }, { whole: "500" }],
    ["1.500.000,00", { whole: "1.500.000" }, { whole: "1.500.000" }],
    ["1500000,00", { whole: "1.500.000" }, { whole: "1.500.000" }],
    ["1,500,000.00", { whole: "1.500.000" }, { whole: "1.500.000" }],
    ["1.500,", { whole: "1.500" }, { whole: "1.500" }],
    ["1500.", { whole: "1.500" }, { whole: "1.500" }],
    ["1.", { pending: "1" }, { whole: "1" }],
    ["1.5", { pending: "15" }, { refused: CENTAVOS_REFUSAL }],
    ["1,50", { pending: "150" }, { refused: CENTAVOS_REFUSAL }],
    ["1.500.", { pending: "1.500" }, { refused: DOT }],
    ["1,500,", { pending: "1.500" }, { refused: COMMA }],
    ["1500,", { pending: "1.500" }, { refused: COMMA }],
    ["1.500.000,75", { refused: CENTAVOS_REFUSAL }, { refused: CENTAVOS_REFUSAL }],
    ["1.500.000,7", { refused: CENTAVOS_REFUSAL }, { refused: CENTAVOS_REFUSAL }],
    ["1,5000", { refused: COMMA }, { refused: COMMA }],
    ["1.5,50", { refused: DOTS }, { refused: DOTS }],
    // Too many decimals is a decimal part all the same.
    ["1.234,567", { refused: CENTAVOS_REFUSAL }, { refused: CENTAVOS_REFUSAL }],
    ["90071992547409,92", { refused: "El importe es demasiado grande para calcularse con exactitud." },
      { refused: "El importe es demasiado grande para calcularse con exactitud." }],
    // No digit is no amount, and no refusal.
    [",", { whole: "" }, { whole: "" }],
    ["", { whole: "" }, { whole: "" }],
  ])("%j", (text, focused, left) => {
    expect(read(text, true)).toEqual(focused);
    expect(read(text, false)).toEqual(left);
  });

  it.each([
    ["1.500.000,00", "1.500.000,00"], ["1,500", "1,500"], ["1500.", "1.500"], ["0.500", "500"], ["1.5", "1.5"], [",", ""],
  ])("left, %j shows %j", (text, shown) => expect(leftAmountText(text, readWholeAmount(text, false))).toBe(shown));
});

describe("a field that keeps digits alone", () => {
  it.each([
    // [before, after the browser's edit, caret, key, shown, caret]
    ["1.500.000", "1.5200.000", 4, { inputType: "insertText", data: "2" }, "15.200.000", 4],
    ["1.500.000", "1500.000", 1, { inputType: "deleteContentBackward" }, "500.000", 0],
    ["1.500", "1.500,", 6, { inputType: "insertText", data: "," }, "1.500", 5],
    ["", "0012", 4, { inputType: "insertFromPaste" }, "12", 2],
  ] as const)("%j edited to %j shows %j", (before, text, caret, key, shown, at) => {
    expect(digitsAmountEdit(before, text, caret, key)).toEqual({ shown, caret: at, amount: shown, state: { kind: "whole" } });
  });
});
