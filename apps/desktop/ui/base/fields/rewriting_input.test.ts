// The class of fields that rewrite their text as it is typed is made in one place: a
// control's text is written back only by the rewriting glue, so every such field keeps its
// own undo list by being of that kind. This test finds the direct writes (`.value =`) in the
// source; the glue's own check, on in the browser walk (e2e/undo-own-lists.e2e.ts), finds
// every other form on the page itself: a value handed back changed, a text set behind it.
import { describe, expect, it } from "vitest";

const files = import.meta.glob(["../../**/*.ts", "../../**/*.tsx", "!**/node_modules/**", "!../../dist/**", "!**/*.test.ts", "!**/*.test.tsx"],
  { query: "?raw", import: "default", eager: true }) as Record<string, string>;

describe("the fields that rewrite their text", () => {
  it("write an input's text only through the rewriting glue", () => {
    const writers = Object.entries(files)
      .filter(([, text]) => /\.value\s*=(?!=)/.test(text.replace(/\/\/.*$/gm, "")))
      .map(([file]) => file)
      .sort();
    // The file chooser emptied after a file is read is no text typed.
    expect(writers).toEqual(["../../screens/collection/collection_screen.tsx", "./rewriting_input.ts"]);
  });
});
