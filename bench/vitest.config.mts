import { defineConfig } from "vitest/config";

// The page's speed in headless Chromium over the real host: figures only, run by
// `make bench`, never by `make test`.
export default defineConfig({
  root: import.meta.dirname,
  test: {
    include: ["**/*.speed.ts"],
    exclude: ["node_modules/**"],
    environment: "node",
    testTimeout: 600_000,
    hookTimeout: 600_000,
    fileParallelism: false,
  },
});
