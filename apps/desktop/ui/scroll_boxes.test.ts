// No rule of the page's style sheets makes a box scroll but the kit's scroll box
// classes, and only the kit's component writes them. This reads the sheets and the
// modules' text, so an overflow written inline (a style in code or in JSX) is none
// of its business: the keyboard sweep (e2e/keyboard-sweep.e2e.ts) finds every box
// that scrolls on each screen it walks, however its overflow came, and fails on one
// that is neither the kit's nor the frame's. The frame's sheet body and rail hold
// the controls the focus walks, which the engines scroll for it.
import { describe, expect, it } from "vitest";

// Every style sheet of the page, by its path from this folder, read from the disk
// (the test runner hands style sheets to modules empty).
const NODE_FS = "node:fs";
const { readFileSync } = (await import(/* @vite-ignore */ NODE_FS)) as { readFileSync(path: URL, encoding: "utf8"): string };
const sheets = Object.fromEntries(Object.keys(import.meta.glob(["./**/*.css", "!**/node_modules/**", "!./dist/**"]))
  .map((f) => [f, readFileSync(new URL(f, import.meta.url), "utf8")]));
// And every module.
const modules = import.meta.glob(["./**/*.ts", "./**/*.tsx", "!./**/*.test.ts", "!**/node_modules/**", "!./dist/**"],
  { query: "?raw", import: "default", eager: true }) as Record<string, string>;

const KIT_CLASSES = [".desliza", ".desliza-x", ".desliza-y"];
const FRAME_SCROLLERS = [".hoja-cuerpo", ".riel-entradas"];

// Each rule's selector beside its declarations, with comments dropped.
function rules(css: string): { selector: string; body: string }[] {
  const text = css.replace(/\/\*[\s\S]*?\*\//g, "");
  return [...text.matchAll(/([^{}]+)\{([^{}]*)\}/g)].map((m) => ({ selector: m[1].trim(), body: m[2] }));
}

describe("the boxes that scroll", () => {
  it("get their overflow from the scroll box's classes alone", () => {
    const scrolling = Object.entries(sheets).flatMap(([f, css]) => rules(css)
      .filter((r) => /overflow(-x|-y)?\s*:\s*[^;]*\b(auto|scroll)\b/.test(r.body))
      .map((r) => `${f}: ${r.selector}`));
    const allowed = [...KIT_CLASSES, ...FRAME_SCROLLERS];
    expect(scrolling.filter((s) => !allowed.includes(s.slice(s.indexOf(": ") + 2)))).toEqual([]);
    // The kit's classes are there, or the boxes made by the kit would not scroll.
    expect(scrolling.map((s) => s.slice(s.indexOf(": ") + 2))).toEqual(expect.arrayContaining(KIT_CLASSES));
  });

  it("are made by the kit's component alone, which writes those classes", () => {
    const writers = Object.entries(modules).filter(([, text]) => /["'` ]desliza(-x|-y)?["'` ]/.test(text)).map(([f]) => f);
    expect(writers).toEqual(["./base/keyboard/scroll_area.tsx"]);
  });
});
