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
  },
});
