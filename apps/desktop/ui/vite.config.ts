import { defineConfig } from "vitest/config";

// The built folder is embedded into the program; file names keep Vite's content tags.
export default defineConfig({
  base: "/",
  build: { outDir: "dist", emptyOutDir: true, assetsInlineLimit: 0, sourcemap: false },
  server: { port: 1420, strictPort: true, host: "localhost" },
  test: {
    include: ["**/*.test.ts", "**/*.test.tsx"],
    exclude: ["node_modules/**", "dist/**"],
    environment: "node",
    // CI may run on two loaded cores: a slow machine is no failure.
    testTimeout: 30_000,
  },
});
