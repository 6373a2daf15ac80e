import { defineConfig } from "vitest/config";

// The built folder is embedded into the program; file names keep Vite's content tags.
export default defineConfig({
  base: "/",
  build: { outDir: "dist", emptyOutDir: true, assetsInlineLimit: 0, sourcemap: false },
  server: { port: 1420, strictPort: true, host: "127.0.0.1" },
  test: {
    include: ["**/*.test.ts", "**/*.test.tsx"],
    exclude: ["node_modules/**", "dist/**"],
    environment: "node",
  },
});
