// Page modules bundled in memory into one script that defines a global of their
// exports, for tests that run the page's own code inside a real engine.
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { build } from "vite";
import { repoRoot } from "./paths";

export const uiDir = join(repoRoot, "apps", "desktop", "ui");

export async function bundleModules(modules: readonly string[], globalName: string): Promise<string> {
  const dir = mkdtempSync(join(tmpdir(), "zunda-bundle-"));
  const entry = join(dir, "entry.ts");
  writeFileSync(entry, modules.map((m) => `export * from ${JSON.stringify(join(uiDir, m))};`).join("\n"));
  const out = await build({
    configFile: false, logLevel: "silent", root: dir,
    build: { write: false, minify: false, lib: { entry, formats: ["iife"], name: globalName, fileName: "bundle" } },
  });
  const result = Array.isArray(out) ? out[0] : out;
  if (!("output" in result)) throw new Error("sin salida del empaquetado");
  return result.output[0].type === "chunk" ? result.output[0].code : "";
}
