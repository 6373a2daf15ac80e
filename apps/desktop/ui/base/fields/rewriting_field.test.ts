import { describe, expect, it } from "vitest";
import { keysOf } from "./whole_amount.fixture";
import { dateKind } from "./date_text";
import { keptTextKind, plainTextKind, rewritingFieldAt, type RewritingKind, type RewritingState } from "./rewriting_field";
import { PASTED, typeInto, type Engine } from "./typing_model.fixture";
import { amountKind } from "./whole_amount_field";

// The kinds of text field, each as its control holds it.
interface Field {
  kind: RewritingKind<unknown>;
  start: () => RewritingState<unknown>;
  maxLength?: number;
}
const digits = keptTextKind((t) => t.replace(/\D/g, ""));
const field = <R,>(kind: RewritingKind<R>, maxLength?: number): Field =>
  ({ kind: kind as RewritingKind<unknown>, start: () => rewritingFieldAt(kind, "") as RewritingState<unknown>, maxLength });
const fields: Record<"date" | "digits" | "pesos" | "plain", Field> = {
  date: field(dateKind, 10),
  digits: field(digits, 4),
  pesos: field(amountKind(false)),
  plain: field(plainTextKind),
};
const type = (f: keyof typeof fields, keys: string, engine?: Engine) =>
  typeInto(fields[f].kind, fields[f].start(), keys, { engine, maxLength: fields[f].maxLength });

const times = (key: string, n: number) => `{${key}}`.repeat(n);
// A key typed and erased in another field, then its undo and redo pressed past its own edits.
const ELSEWHERE = `{Elsewhere}1{Backspace}${times("Control+z", 5)}${times("Control+Shift+z", 2)}`;
// A key typed in another field, then the engine's own undo and redo (its menu) past that field's own edit.
const MENU_ELSEWHERE = `{Elsewhere}1${times("Undo", 5)}${times("Redo", 2)}`;

describe("a field that rewrites its text, typed key by key, steps its own undo list", () => {
  // [field, keys, the text that stands, the value handed on]
  it.each([
    ["date", "15032026", "15/03/2026", "2026-03-15"],
    // Undoing a typed digit takes the slash the field wrote for it too; redo gives back the text that stood.
    ["date", "15{Control+z}", "1", ""],
    ["date", "150{Control+z}", "15/", ""],
    ["date", `15032026${times("Control+z", 4)}`, "15/03/", ""],
    ["date", `15032026${times("Control+z", 4)}${times("Control+Shift+z", 2)}`, "15/03/20", ""],
    ["date", `15032026${times("Control+z", 4)}${times("Control+Shift+z", 4)}`, "15/03/2026", "2026-03-15"],
    ["date", `15032026${times("Control+z", 4)}${times("Control+y", 6)}`, "15/03/2026", "2026-03-15"],
    // The rewrite on leaving is a step of its own.
    ["date", "2026-03-15{Tab}", "15/03/2026", "2026-03-15"],
    ["date", "2026-03-15{Tab}{Click}{Control+z}", "2026-03-15", "2026-03-15"],
    ["date", "2026-03-15{Tab}{Click}{Control+z}{Control+Shift+z}", "15/03/2026", "2026-03-15"],
    // The control holds ten characters, its own slashes counted.
    ["date", "150320261", "15/03/2026", "2026-03-15"],
    // A value set from outside starts the list afresh.
    ["date", "1503{Reset}2{Control+z}{Control+z}", "", ""],
    // The engine's undo and redo from another field leave the date as it stands.
    ["date", `28022026${ELSEWHERE}`, "28/02/2026", "2026-02-28"],
    ["date", `28022026${ELSEWHERE}{Click}{Control+z}`, "28/02/202", ""],
    // Digits only: a refused character never makes a step of its own.
    ["digits", "3x6", "36", "36"],
    ["digits", "3x6{Control+z}", "3", "3"],
    ["digits", `3x6${times("Control+z", 2)}${times("Control+Shift+z", 2)}`, "36", "36"],
    ["digits", `3x6${times("Control+z", 3)}${times("Control+Shift+z", 4)}`, "36", "36"],
    ["digits", "12{Home}x5", "512", "512"],
    ["digits", `6920${times("Control+z", 2)}${times("Control+y", 2)}`, "6920", "6920"],
    ["digits", "69207", "6920", "6920"],
    ["digits", `6920${ELSEWHERE}`, "6920", "6920"],
    ["pesos", "35000000{Control+z}", "3.500.000", "3.500.000"],
    ["pesos", `35000000${ELSEWHERE}`, "35.000.000", "35.000.000"],
  ] as const)("%s: %s stands as %j and hands on %j", (f, keys, shown, value) => {
    for (const engine of ["tells", "asks"] as const) {
      const got = type(f, keys, engine);
      expect({ shown: got.shown, value: got.state.value }, engine).toEqual({ shown, value });
    }
  });
});

describe("a plain field, typed key by key, steps its own undo list as the user saw the edits", () => {
  // [keys, the text that stands]; the text is the value handed on.
  it.each([
    ["hola", "hola"],
    // A run of typing is one step, its deletes with it.
    ["hola{Control+z}", ""],
    ["hola{Control+z}{Control+Shift+z}", "hola"],
    ["hola{Control+z}{Control+y}", "hola"],
    ["hola{Backspace}{Backspace}ja{Control+z}", ""],
    ["hola{Backspace}{Backspace}ja{Control+z}{Control+Shift+z}", "hoja"],
    // A caret moved, or the field left, ends the run.
    ["hola{Home}¡{Control+z}", "hola"],
    ["hola{Home}¡{Control+z}{Control+z}", ""],
    ["hola{Tab}{Click}s{Control+z}", "hola"],
    ["hola{Tab}{Click}s{Control+z}{Control+z}{Control+Shift+z}{Control+Shift+z}", "holas"],
    // A paste is one step of its own.
    ["hola{Paste}", `hola${PASTED}`],
    ["hola{Paste}{Control+z}", "hola"],
    [`{Paste}x{Control+z}`, PASTED],
    [`{Paste}x{Control+z}{Control+z}`, ""],
    // A new edit after undos drops what they undid.
    ["hola{Control+z}x{Control+Shift+z}", "x"],
    // A value set from outside starts the list afresh.
    ["hola{Reset}s{Control+z}", ""],
    ["hola{Reset}s{Control+z}{Control+z}", ""],
    ["hola{Reset}{Control+z}", ""],
  ] as const)("%s stands as %j", (keys, shown) => {
    for (const engine of ["tells", "asks"] as const) {
      const got = type("plain", keys, engine);
      expect({ shown: got.shown, value: got.state.value }, engine).toEqual({ shown, value: shown });
    }
  });

});

describe("the engine's own undo and redo (its menu), which ask the page first, step the focused field's list alone", () => {
  // [field, keys, the text that stands]
  it.each([
    ["plain", "hola{Undo}", ""],
    ["plain", "hola{Undo}{Redo}", "hola"],
    ["plain", `hola${MENU_ELSEWHERE}`, "hola"],
    ["plain", `hola${MENU_ELSEWHERE}{Click}{Control+z}`, ""],
    ["date", "1503{Undo}", "15/0"],
    ["date", `28022026${MENU_ELSEWHERE}`, "28/02/2026"],
    ["pesos", `35000000${MENU_ELSEWHERE}`, "35.000.000"],
  ] as const)("%s: %s stands as %j", (f, keys, shown) => {
    expect(type(f, keys, "asks").shown).toBe(shown);
  });
});

describe("the undo and redo keys, wherever the focus is, never reach another field", () => {
  // [field, keys, the text that stands in it, the other field's text]
  it.each(Object.keys(fields).flatMap((f) => [
    // The field has nothing to step: the other field's typing stands, and the focus stays.
    [f, "{Elsewhere}36{Click}{Control+z}", "", "36"],
    [f, "{Elsewhere}36{Click}{Control+z}7", "7", "36"],
    [f, "{Elsewhere}36{Click}{Control+z}{Control+Shift+z}{Control+y}", "", "36"],
    // Past its own edit.
    [f, "{Elsewhere}36{Click}4{Control+z}{Control+z}{Control+z}{Control+Shift+z}", "4", "36"],
    // In the other field, past its own edits.
    [f, `5{Elsewhere}36${times("Control+z", 3)}`, "5", ""],
    [f, `5{Elsewhere}36${times("Control+z", 3)}{Control+Shift+z}`, "5", "36"],
  ] as const))("%s: %s stands as %j beside %j", (f, keys, shown, other) => {
    for (const engine of ["tells", "asks"] as const) {
      const got = type(f as keyof typeof fields, keys, engine);
      expect({ shown: got.shown, other: got.other }, engine).toEqual({ shown, other });
    }
  });
});

describe("undo and redo after the field is left and clicked again", () => {
  // [field, keys typed]: typed, left, clicked back, then Ctrl+Z x4, Ctrl+Shift+Z x4, Ctrl+Z, Ctrl+Y.
  it.each([
    ["date", "15032026"], ["date", "2026-03-15"], ["date", "5/3/2026"],
    ["digits", "3x6"], ["digits", "6920"], ["digits", "12"],
    ["pesos", "35000000"], ["pesos", "0012"], ["pesos", "1,500"],
  ] as const)("%s: %j shows only texts it showed while typed, and its typed text again", (f, typed) => {
    const walk = `${times("Control+z", 4)}${times("Control+Shift+z", 4)}{Control+z}{Control+y}`;
    for (const engine of ["tells", "asks"] as const) {
      const got = type(f, `${typed}{Tab}{Click}${walk}`, engine);
      const typing = keysOf(typed).length + 2;
      const shownWhileTyped = new Set(["", ...got.seen.slice(0, typing)]);
      const left = got.seen[typing - 1];
      const after = got.seen.slice(typing);
      expect(after.filter((t) => !shownWhileTyped.has(t)), engine).toEqual([]);
      // The first Ctrl+Z takes back the field's own last edit: the rewrite on leaving, else the last key.
      const beforeLast = left !== got.seen[typing - 3] ? got.seen[typing - 3] : got.seen[typing - 4] ?? "";
      expect(after[0], engine).toBe(beforeLast);
      expect(after[7], engine).toBe(left);
      expect(got.shown, engine).toBe(left);
    }
  });
});
