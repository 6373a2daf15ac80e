import { describe, expect, it } from "vitest";
import { keysOf } from "./whole_amount.cases";
import { dateKind } from "./date_text";
import { keptTextKind, rewritingFieldAt, type RewritingKind, type RewritingState } from "./rewriting_field";
import { typeInto, type Engine } from "./typing_model";
import { amountFieldAt, amountKind } from "./whole_amount_field";

// The three kinds of field that rewrite their text, each as its control holds it.
interface Field {
  kind: RewritingKind<unknown>;
  start: () => RewritingState<unknown>;
  maxLength?: number;
}
const digits = keptTextKind((t) => t.replace(/\D/g, ""));
const fields: Record<"date" | "digits" | "pesos", Field> = {
  date: { kind: dateKind as RewritingKind<unknown>, start: () => rewritingFieldAt(dateKind, "") as RewritingState<unknown>, maxLength: 10 },
  digits: { kind: digits as RewritingKind<unknown>, start: () => rewritingFieldAt(digits, "") as RewritingState<unknown>, maxLength: 4 },
  pesos: { kind: amountKind(false) as RewritingKind<unknown>, start: () => amountFieldAt("") as RewritingState<unknown> },
};
const type = (f: keyof typeof fields, keys: string, engine?: Engine) =>
  typeInto(fields[f].kind, fields[f].start(), keys, { engine, maxLength: fields[f].maxLength });

const times = (key: string, n: number) => `{${key}}`.repeat(n);
// A key typed and erased in another field, then its undo and redo pressed past its own edits.
const ELSEWHERE = `{Elsewhere}1{Backspace}${times("Control+z", 5)}${times("Control+Shift+z", 2)}`;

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
