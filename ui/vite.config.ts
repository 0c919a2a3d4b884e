import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import { cspPlugin } from "./csp.ts";

export default defineConfig({
  root: import.meta.dirname,
  base: "/",
  plugins: [react(), cspPlugin()],
  build: {
    target: "chrome102",
    outDir: "dist",
    assetsDir: "assets",
    assetsInlineLimit: 0,
    sourcemap: false,
  },
  test: {
    environment: "jsdom",
    include: ["**/*.test.ts", "**/*.test.tsx"],
    exclude: ["node_modules/**", "dist/**"],
    // The default reporter's failure summary needs Map.groupBy, which Node 20 lacks: a plain run
    // would crash there instead of showing what failed. TAP lists every failure with its cause.
    reporters: ["tap-flat"],
  },
});
