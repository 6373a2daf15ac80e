import { describe, expect, it } from "vitest";
import { CENTAVOS_REFUSAL, keysOf, wholeAmountCases } from "./whole_amount.cases";
import { digitsAmountEdit, leftAmountText, readDigitsAmount, readWholeAmount, wholeAmountEdit, type WholeAmountReading } from "./whole_amount";
import { emptyHistory, recordEdit, redoEdit, undoEdit, type FieldState } from "./edit_history";

// A line of text as the browser edits it, the field's rules applied after every key and
// its own undo list kept as the field keeps it.
function typeInto(keys: string) {
  let text = "";
  // The selection: where it was started, and where the caret stands now.
  let anchor = 0;
  let caret = 0;
  let history = emptyHistory;
  let reading: WholeAmountReading = readWholeAmount("", true);
  let firstMarked: string | undefined;
  let focused = true;
  const from = () => Math.min(anchor, caret);
  const to = () => Math.max(anchor, caret);
  const state = (): FieldState => ({ text, start: from(), end: to() });
  const put = (s: FieldState, r: WholeAmountReading) => {
    text = s.text;
    [anchor, caret] = [s.start, s.end];
    reading = r;
  };
  const edit = (raw: string, at: number, inputType: string, data: string | null) => {
    const e = wholeAmountEdit(text, raw, at, { inputType, data });
    const after = { text: e.shown, start: e.caret, end: e.caret };
    history = recordEdit(history, state(), after);
    put(after, e);
  };
  const step = (way: typeof undoEdit) => {
    const r = way(history, text);
    if (r === null) return;
    history = r.history;
    put(r.state, readWholeAmount(r.state.text, focused));
  };
  const move = (to: number) => { anchor = caret = Math.max(0, Math.min(text.length, to)); };
  for (const key of keysOf(keys)) {
    const selected = from() !== to();
    if (key === "Home") move(0);
    else if (key === "End") move(text.length);
    else if (key === "Click") {
      focused = true;
      move(text.length);
    } else if (key === "ArrowLeft") move(selected ? from() : caret - 1);
    else if (key === "ArrowRight") move(selected ? to() : caret + 1);
    else if (key === "Shift+ArrowRight") caret = Math.min(text.length, caret + 1);
    else if (key === "Control+z") step(undoEdit);
    else if (key === "Control+Shift+z" || key === "Control+y") step(redoEdit);
    else if (key === "Backspace" || key === "Delete") {
      const [a, b] = selected ? [from(), to()] : key === "Backspace" ? [caret - 1, caret] : [caret, caret + 1];
      if (a >= 0 && b <= text.length) edit(text.slice(0, a) + text.slice(b), a, key === "Backspace" ? "deleteContentBackward" : "deleteContentForward", null);
    } else if (key === "Tab") {
      focused = false;
      const left = readWholeAmount(text, false);
      const shown = leftAmountText(text, left);
      if (shown !== text) history = recordEdit(history, state(), { text: shown, start: shown.length, end: shown.length });
      put({ text: shown, start: shown.length, end: shown.length }, left);
    } else edit(text.slice(0, from()) + key + text.slice(to()), from() + 1, "insertText", key);
    if (firstMarked === undefined && reading.state.kind === "refused") firstMarked = text;
  }
  const refusal = reading.state.kind === "refused" ? reading.state.reason ?? CENTAVOS_REFUSAL : undefined;
  return { shown: text, reads: reading.state.kind === "refused" ? null : reading.amount, refusal, firstMarked };
}

const COMMA = "La coma no se entiende ni como decimal ni como separador de miles.";

describe("a whole-peso field typed key by key", () => {
  it.each(wholeAmountCases)("$keys stands as $shown and reads $reads", (c) => {
    expect(typeInto(c.keys)).toEqual({ shown: c.shown, reads: c.reads, refusal: c.refusal, firstMarked: c.firstMarked });
  });
});

describe("how a whole-peso field reads its text", () => {
  // [text, while the field has focus, once it is left]: the amount handed on, or the refusal's reason.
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
    // Zeros that an edit left in front count for nothing; a digit typed before a first separator can still make it whole.
    ["000.000", { whole: "0" }, { whole: "0" }],
    ["00.500", { whole: "500" }, { whole: "500" }],
    [",000,000", { pending: "0" }, { refused: COMMA }],
    [".500", { pending: "500" }, { refused: DOT }],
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
    // [before, after the browser's edit, caret, key, shown, caret, amount]
    ["1.500.000", "1.5200.000", 4, { inputType: "insertText", data: "2" }, "15.200.000", 4, "15.200.000"],
    ["1.500.000", "1500.000", 1, { inputType: "deleteContentBackward" }, "500.000", 0, "500.000"],
    ["1.500", "1.500,", 6, { inputType: "insertText", data: "," }, "1.500", 5, "1.500"],
    // Zeros in front stand while the field has focus; the amount is the digits' value.
    ["1.000.000", "000.000", 0, { inputType: "deleteContentForward" }, "000.000", 0, "0"],
    ["000.000", "2000.000", 1, { inputType: "insertText", data: "2" }, "2.000.000", 1, "2.000.000"],
    ["", "0012", 4, { inputType: "insertFromPaste" }, "0.012", 5, "12"],
  ] as const)("%j edited to %j shows %j", (before, text, caret, key, shown, at, amount) => {
    expect(digitsAmountEdit(before, text, caret, key)).toEqual({ shown, caret: at, amount, state: { kind: "whole" } });
  });

  it.each([["0.012", "12"], ["000.000", "0"], ["1.500", "1.500"]])("left, %j shows %j", (text, shown) => {
    expect(leftAmountText(text, readDigitsAmount(text))).toBe(shown);
  });
});

describe("a correction under way in a whole-peso field", () => {
  // Keys typed that the shared table leaves out, since their texts read 0, which the screens show as no amount.
  it.each([
    ["1000000{Home}{ArrowRight}{Backspace}", { shown: "000.000", reads: "0" }],
    ["1000000{Home}{ArrowRight}{Backspace}{Tab}", { shown: "0", reads: "0" }],
    ["0012{Tab}", { shown: "12", reads: "12" }],
    ["1,000,000{Home}{ArrowRight}{Backspace}", { shown: ",000,000", reads: "0" }],
    ["1,000,000{Home}{ArrowRight}{Backspace}{Tab}", { shown: ",000,000", reads: null, refusal: COMMA, firstMarked: ",000,000" }],
    ["1000000{Home}{ArrowRight}{Backspace}{Tab}{Control+z}", { shown: "000.000", reads: "0" }],
  ])("%j", (keys, got) => {
    expect(typeInto(keys)).toEqual({ refusal: undefined, firstMarked: undefined, ...got });
  });
});
