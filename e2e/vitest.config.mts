import { availableParallelism } from "node:os";
import { defineConfig } from "vitest/config";
import { TEST_MS } from "./support/waits.mts";

// Browser and window tests of the whole program: real page, real host, real window.
export default defineConfig({
  root: import.meta.dirname,
  test: {
    include: ["**/*.e2e.ts"],
    exclude: ["node_modules/**"],
    environment: "node",
    // Above the waits of support/waits.mts, which fail first and say what never came.
    testTimeout: TEST_MS,
    hookTimeout: TEST_MS,
    fileParallelism: true,
    // Each file drives a browser or a window: half the cores, so timers stay on time.
    maxWorkers: Math.max(1, Math.min(4, Math.floor(availableParallelism() / 2))),
  },
});
