import { describe, expect, it } from "vitest";
import { CENTAVOS_REFUSAL, wholeAmountCases } from "./whole_amount.fixture";
import { leftAmountText, readWholeAmount, wholeAmountEdit } from "./whole_amount";
import { rewritingFieldAt, rewritingFieldNext, type RewritingEvent, type RewritingState } from "./rewriting_field";
import type { WholeAmountReading } from "./whole_amount";
import { amountKind } from "./whole_amount_field";
import { typeInto, type Engine } from "./typing_model.fixture";

// The whole-peso field of the model page, with what the table says of it.
function typeAmount(keys: string, engine: Engine = "tells") {
  let firstMarked: string | undefined;
  const { state } = typeInto(amountKind(false), rewritingFieldAt(amountKind(false), ""), keys, {
    engine, afterKey: (field, text) => { if (firstMarked === undefined && field.reading.state.kind === "refused") firstMarked = text; },
  });
  const reading = state.reading.state;
  const refusal = reading.kind === "refused" ? reading.reason ?? CENTAVOS_REFUSAL : undefined;
  return { shown: state.text, reads: reading.kind === "refused" ? null : state.value, refusal, firstMarked };
}

const COMMA = "La coma no se entiende ni como decimal ni como separador de miles.";

describe("a whole-peso field typed key by key", () => {
  it.each((["tells", "asks"] as const).flatMap((engine) => wholeAmountCases.map((c) => ({ ...c, engine }))))(
    "$keys stands as $shown and reads $reads ($engine)", (c) => {
      expect(typeAmount(c.keys, c.engine)).toEqual({ shown: c.shown, reads: c.reads, refusal: c.refusal, firstMarked: c.firstMarked });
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
    ["1.500.000,00", "1.500.000,00"], ["1,500", "1,500"], ["1500.", "1.500"], ["0.500", "500"], ["0.012", "12"], ["000.000", "0"], ["1.5", "1.5"], [",", ""],
  ])("left, %j shows %j", (text, shown) => expect(leftAmountText(text, readWholeAmount(text, false))).toBe(shown));
});

describe("a whole-peso field's text after the engine's edit", () => {
  it.each([
    // [before, after the engine's edit, caret, key, shown, caret, amount]
    ["1.500.000", "1.5200.000", 4, { inputType: "insertText", data: "2" }, "15.200.000", 4, "15.200.000"],
    ["1.500.000", "1500.000", 1, { inputType: "deleteContentBackward" }, "500.000", 0, "500.000"],
    // Zeros in front stand while the field has focus; the amount is the digits' value.
    ["1.000.000", "000.000", 0, { inputType: "deleteContentForward" }, "000.000", 0, "0"],
    ["000.000", "2000.000", 1, { inputType: "insertText", data: "2" }, "2.000.000", 1, "2.000.000"],
    ["", "0012", 4, { inputType: "insertFromPaste" }, "0.012", 5, "12"],
  ] as const)("%j edited to %j shows %j", (before, text, caret, key, shown, at, amount) => {
    expect(wholeAmountEdit(before, text, caret, key)).toEqual({ shown, caret: at, amount, state: { kind: "whole" } });
  });
});

describe("a correction under way in a whole-peso field", () => {
  // Keys typed that the shared table leaves out, since their texts read 0, which the screens show as no amount.
  it.each([
    ["1000000{Home}{ArrowRight}{Backspace}", { shown: "000.000", reads: "0" }],
    ["1000000{Home}{ArrowRight}{Backspace}{Tab}", { shown: "0", reads: "0" }],
    ["1,000,000{Home}{ArrowRight}{Backspace}", { shown: ",000,000", reads: "0" }],
    ["1,000,000{Home}{ArrowRight}{Backspace}{Tab}", { shown: ",000,000", reads: null, refusal: COMMA, firstMarked: ",000,000" }],
    ["1000000{Home}{ArrowRight}{Backspace}{Tab}{Click}{Control+z}", { shown: "000.000", reads: "0" }],
  ])("%j", (keys, got) => {
    expect(typeAmount(keys)).toEqual({ refusal: undefined, firstMarked: undefined, ...got });
  });
});

describe("the field's glue, for what keys alone do not show", () => {
  type AmountState = RewritingState<WholeAmountReading>;
  // The field after one event, of the kind that hands on a refused text itself or not.
  const next = (s: AmountState, event: RewritingEvent, refusedAsText = false) => rewritingFieldNext(amountKind(refusedAsText), s, event);
  // The field after "1500000" typed at its end, as the engine hands each key on.
  function typed(refusedAsText = false): AmountState {
    let s = rewritingFieldAt(amountKind(refusedAsText), "");
    for (let i = 1; i <= 7; i++) {
      const raw = s.text + "1500000"[i - 1];
      s = next(s, { kind: "beforeinput", inputType: "insertText", focused: true, selection: { start: s.text.length, end: s.text.length } }, refusedAsText).state;
      s = next(s, { kind: "input", inputType: "insertText", data: raw.slice(-1), text: raw, caret: raw.length, focused: true }, refusedAsText).state;
    }
    return s;
  }
  const undo = (focused: boolean) => ({ kind: "beforeinput", inputType: "historyUndo", focused, selection: { start: 0, end: 0 } }) as const;
  const undone = (text: string, focused: boolean) => ({ kind: "input", inputType: "historyUndo", data: null, text, caret: 0, focused }) as const;

  it("steps its own list for the engine's undo meant for it, and keeps its text should the engine's edit come all the same", () => {
    const asked = next(typed(), undo(true));
    expect(asked).toMatchObject({ cancel: true, show: { text: "150.000", start: 7, end: 7 }, hand: "150.000" });
    expect(next(asked.state, undone("1500", true))).toMatchObject({ show: { text: "150.000" }, hand: null });
  });

  it("steps its own list for an engine's undo that comes with no beforeinput, while it has the focus", () => {
    expect(next(typed(), undone("150000", true))).toMatchObject({ show: { text: "150.000" }, hand: "150.000" });
  });

  it("takes an engine's undo from another field for none, whether the engine asks first or edits its text", () => {
    const s = typed();
    expect(next(s, undo(false))).toEqual({ state: { ...s, held: { text: "1.500.000", start: 0, end: 0 } }, cancel: true, show: null, hand: null });
    expect(next(s, undone("150000", false))).toEqual({ state: s, cancel: false, show: { text: "1.500.000", start: 9, end: 9 }, hand: null });
  });

  it("hands on a refused text itself where the screen keeps it, and leaves a value set from outside as it came", () => {
    let s = typed(true);
    s = next(s, { kind: "input", inputType: "insertText", data: ",", text: "1.500.000,", caret: 10, focused: true }, true).state;
    const r = next(s, { kind: "input", inputType: "insertText", data: "7", text: "1.500.000,7", caret: 11, focused: true }, true);
    expect(r.hand).toBe("1.500.000,7");
    const loaded = next(r.state, { kind: "set", value: "1500000" }, true).state;
    expect(next(loaded, { kind: "leave", selection: { start: 0, end: 0 } }, true)).toEqual({ state: loaded, cancel: false, show: null, hand: null });
  });
});
