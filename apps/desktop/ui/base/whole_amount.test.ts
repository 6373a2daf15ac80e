import { describe, expect, it } from "vitest";
import { CENTAVOS_REFUSAL, keysOf, wholeAmountCases } from "./whole_amount.cases";
import { leftAmountText, readWholeAmount, wholeAmountEdit } from "./whole_amount";
import { amountFieldAt, amountFieldNext, type AmountFieldEvent, type AmountFieldState } from "./whole_amount_field";

// The two ways an engine's undo from another field reaches the field's old edits: WebKit
// asks the field first (a beforeinput it can stop), Chromium edits the field's text and
// then tells it (an input event alone).
type Engine = "webkit" | "chromium";

// A page with the field and one other line of text, as the engine edits them: the field's
// glue applied to every event, and the engine's one undo list for the page, each of its
// entries the text an edit found and the text it left, in one of the two.
function typeInto(keys: string, engine: Engine = "chromium") {
  let field: AmountFieldState = amountFieldAt("");
  let text = "";
  // The selection: where it was started, and where the caret stands now.
  let anchor = 0;
  let caret = 0;
  let focused = true;
  let elsewhere = false;
  let other = "";
  type EngineEdit = { inField: boolean; before: string; after: string };
  const undoList: EngineEdit[] = [];
  const redoList: EngineEdit[] = [];
  let firstMarked: string | undefined;
  const from = () => Math.min(anchor, caret);
  const to = () => Math.max(anchor, caret);
  const send = (event: AmountFieldEvent) => {
    const r = amountFieldNext(field, event);
    field = r.state;
    if (r.show !== null) {
      if (r.show.text !== text) [text, anchor, caret] = [r.show.text, r.show.text.length, r.show.text.length];
      if (focused) [anchor, caret] = [r.show.start, r.show.end];
    }
    expect(field.text, keys).toBe(text);
    return r;
  };
  const edit = (raw: string, at: number, inputType: string, data: string | null) => {
    if (send({ kind: "beforeinput", inputType, focused, selection: { start: from(), end: to() } }).cancel) return;
    undoList.push({ inField: true, before: text, after: raw });
    redoList.length = 0;
    [text, anchor, caret] = [raw, at, at];
    send({ kind: "input", inputType, data, text: raw, caret: at, focused });
  };
  // The engine's own undo or redo of the page's last edit, wherever it was.
  const engineStep = (way: "undo" | "redo") => {
    const [list, back] = way === "undo" ? [undoList, redoList] : [redoList, undoList];
    const e = list.pop();
    if (e === undefined) return;
    back.push(e);
    const restored = way === "undo" ? e.before : e.after;
    if (!e.inField) {
      other = restored;
      return;
    }
    const inputType = way === "undo" ? "historyUndo" : "historyRedo";
    const selection = { start: from(), end: to() };
    if (engine === "webkit" && send({ kind: "beforeinput", inputType, focused, selection }).cancel) return;
    [text, anchor, caret] = [restored, restored.length, restored.length];
    send({ kind: "input", inputType, data: null, text: restored, caret: restored.length, focused });
  };
  const move = (to: number) => { anchor = caret = Math.max(0, Math.min(text.length, to)); };
  for (const key of keysOf(keys)) {
    const selected = from() !== to();
    const ctrl = { ctrlKey: key.startsWith("Control+"), shiftKey: key.includes("Shift+"), metaKey: false, altKey: false };
    if (elsewhere && key !== "Click") {
      // The other field is a plain one: its keys edit it, and its undo and redo are the engine's.
      if (key === "Control+z") engineStep("undo");
      else if (key === "Control+Shift+z" || key === "Control+y") engineStep("redo");
      else {
        const after = key === "Backspace" ? other.slice(0, -1) : other + key;
        undoList.push({ inField: false, before: other, after });
        redoList.length = 0;
        other = after;
      }
      continue;
    }
    if (key === "Reset") {
      // The screen's render writes the value into the control.
      [text, anchor, caret] = ["", 0, 0];
      send({ kind: "set", value: "" });
    } else if (key === "Home") move(0);
    else if (key === "End") move(text.length);
    else if (key === "Click") {
      [focused, elsewhere] = [true, false];
      move(text.length);
    } else if (key === "ArrowLeft") move(selected ? from() : caret - 1);
    else if (key === "ArrowRight") move(selected ? to() : caret + 1);
    else if (key === "Shift+ArrowRight") caret = Math.min(text.length, caret + 1);
    else if (key.startsWith("Control+")) {
      const name = key.slice(key.lastIndexOf("+") + 1);
      const r = send({ kind: "key", key: { key: ctrl.shiftKey ? name.toUpperCase() : name, ...ctrl } });
      if (!r.cancel) engineStep(name === "z" && !ctrl.shiftKey ? "undo" : "redo");
    } else if (key === "Backspace" || key === "Delete") {
      const [a, b] = selected ? [from(), to()] : key === "Backspace" ? [caret - 1, caret] : [caret, caret + 1];
      if (a >= 0 && b <= text.length) edit(text.slice(0, a) + text.slice(b), a, key === "Backspace" ? "deleteContentBackward" : "deleteContentForward", null);
    } else if (key === "Tab" || key === "Elsewhere") {
      send({ kind: "leave", selection: { start: from(), end: to() } });
      focused = false;
      elsewhere = key === "Elsewhere";
    } else edit(text.slice(0, from()) + key + text.slice(to()), from() + 1, "insertText", key);
    if (firstMarked === undefined && field.reading.state.kind === "refused") firstMarked = text;
  }
  const reading = field.reading.state;
  const refusal = reading.kind === "refused" ? reading.reason ?? CENTAVOS_REFUSAL : undefined;
  return { shown: text, reads: reading.kind === "refused" ? null : field.value, refusal, firstMarked };
}

const COMMA = "La coma no se entiende ni como decimal ni como separador de miles.";

describe("a whole-peso field typed key by key", () => {
  it.each((["chromium", "webkit"] as const).flatMap((engine) => wholeAmountCases.map((c) => ({ ...c, engine }))))(
    "$keys stands as $shown and reads $reads ($engine)", (c) => {
      expect(typeInto(c.keys, c.engine)).toEqual({ shown: c.shown, reads: c.reads, refusal: c.refusal, firstMarked: c.firstMarked });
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
    expect(typeInto(keys)).toEqual({ refusal: undefined, firstMarked: undefined, ...got });
  });
});

describe("the field's glue, for what keys alone do not show", () => {
  // The field after "1500000" typed at its end, as the engine hands each key on.
  function typed(refusedAsText = false): AmountFieldState {
    let s = amountFieldAt("", refusedAsText);
    for (let i = 1; i <= 7; i++) {
      const raw = s.text + "1500000"[i - 1];
      s = amountFieldNext(s, { kind: "beforeinput", inputType: "insertText", focused: true, selection: { start: s.text.length, end: s.text.length } }).state;
      s = amountFieldNext(s, { kind: "input", inputType: "insertText", data: raw.slice(-1), text: raw, caret: raw.length, focused: true }).state;
    }
    return s;
  }
  const undo = (focused: boolean) => ({ kind: "beforeinput", inputType: "historyUndo", focused, selection: { start: 0, end: 0 } }) as const;
  const undone = (text: string, focused: boolean) => ({ kind: "input", inputType: "historyUndo", data: null, text, caret: 0, focused }) as const;

  it("steps its own list for the engine's undo meant for it, and keeps its text should the engine's edit come all the same", () => {
    const asked = amountFieldNext(typed(), undo(true));
    expect(asked).toMatchObject({ cancel: true, show: { text: "150.000", start: 7, end: 7 }, hand: "150.000" });
    expect(amountFieldNext(asked.state, undone("1500", true))).toMatchObject({ show: { text: "150.000" }, hand: null });
  });

  it("steps its own list for an engine's undo that comes with no beforeinput, while it has the focus", () => {
    expect(amountFieldNext(typed(), undone("150000", true))).toMatchObject({ show: { text: "150.000" }, hand: "150.000" });
  });

  it("takes an engine's undo from another field for none, whether the engine asks first or edits its text", () => {
    const s = typed();
    expect(amountFieldNext(s, undo(false))).toEqual({ state: { ...s, held: { text: "1.500.000", start: 0, end: 0 } }, cancel: true, show: null, hand: null });
    expect(amountFieldNext(s, undone("150000", false))).toEqual({ state: s, cancel: false, show: { text: "1.500.000", start: 9, end: 9 }, hand: null });
  });

  it("hands on a refused text itself where the screen keeps it, and leaves a value set from outside as it came", () => {
    let s = typed(true);
    s = amountFieldNext(s, { kind: "input", inputType: "insertText", data: ",", text: "1.500.000,", caret: 10, focused: true }).state;
    const r = amountFieldNext(s, { kind: "input", inputType: "insertText", data: "7", text: "1.500.000,7", caret: 11, focused: true });
    expect(r.hand).toBe("1.500.000,7");
    const loaded = amountFieldNext(r.state, { kind: "set", value: "1500000" }).state;
    expect(amountFieldNext(loaded, { kind: "leave", selection: { start: 0, end: 0 } })).toEqual({ state: loaded, cancel: false, show: null, hand: null });
  });
});
