// The page's folders are layers, and each imports only downwards: base and the
// rule core at the bottom, then the engines, the screens (one folder per
// family) and the frame on top. No folder may reach back into one that reaches it.
import { describe, expect, it } from "vitest";

// Every module of the page, by its path from this folder ("./base/format.ts").
const files = import.meta.glob(["./**/*.ts", "./**/*.tsx", "!**/node_modules/**", "!./dist/**"],
  { query: "?raw", import: "default", eager: true }) as Record<string, string>;

// The layer of a folder, from its first name; main.tsx and the root files sit on top.
// The rule core is the very bottom: base reads its money, calendar and number forms.
const LAYERS: Readonly<Record<string, number>> = {
  rules: 0, base: 1, withholding: 2, municipal: 2, collection: 2, records: 2, sources: 2, screens: 3, frame: 4, "": 5,
};

const dirOf = (path: string): string => path.slice(0, Math.max(path.lastIndexOf("/"), 0));

function join(dir: string, spec: string): string {
  const parts = dir === "" ? [] : dir.split("/");
  for (const p of spec.split("/")) {
    if (p === "..") parts.pop();
    else if (p !== ".") parts.push(p);
  }
  return parts.join("/");
}

const topOf = (folder: string): string => folder.split("/")[0];

// Every relative import of the page's own modules: [importing folder, imported folder, importing file].
function folderEdges(): [string, string, string][] {
  const edges: [string, string, string][] = [];
  for (const [key, text] of Object.entries(files)) {
    const file = key.slice(2);
    for (const m of text.matchAll(/(?:from|import)\s*\(?\s*["'](\.{1,2}\/[^"']+)["']/g)) {
      const target = join(dirOf(file), m[1]);
      // Pictures and style sheets are no layer; a folder import means its index.
      if (/\.(png|css)$/.test(target)) continue;
      const isFolder = `./${target}/index.ts` in files || `./${target}/index.tsx` in files;
      edges.push([dirOf(file), isFolder ? target : dirOf(target), file]);
    }
  }
  return edges.filter(([from, to]) => from !== to);
}

describe("the page's layers", () => {
  const edges = folderEdges();

  it("know every top folder", () => {
    const unknown = [...new Set(edges.flatMap(([a, b]) => [topOf(a), topOf(b)]))].filter((t) => !(t in LAYERS));
    expect(unknown).toEqual([]);
  });

  it("import only downwards: the rule core imports nothing of the rest, engines may use each other", () => {
    const against = edges.filter(([from, to]) => {
      const a = LAYERS[topOf(from)], b = LAYERS[topOf(to)];
      return b > a || (a === b && a !== 2 && topOf(from) !== topOf(to));
    }).map(([from, to, file]) => `${file} -> ${to}`);
    expect(against).toEqual([]);
  });

  it("leave no loop between folders", () => {
    const next = new Map<string, Set<string>>();
    for (const [from, to] of edges) (next.get(from) ?? next.set(from, new Set()).get(from)!).add(to);
    const loops: string[] = [];
    const state = new Map<string, "open" | "done">();
    const visit = (folder: string, path: string[]) => {
      if (state.get(folder) === "done") return;
      if (state.get(folder) === "open") {
        loops.push([...path.slice(path.indexOf(folder)), folder].join(" -> "));
        return;
      }
      state.set(folder, "open");
      for (const to of next.get(folder) ?? []) visit(to, [...path, folder]);
      state.set(folder, "done");
    };
    for (const folder of next.keys()) visit(folder, []);
    expect(loops).toEqual([]);
  });
});
