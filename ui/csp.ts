// The page's content security policy, with the SHA-256 hashes of its inline scripts filled in
// at build time. The web view cannot add policy headers to the app scheme, so the meta element
// carries the whole policy, including the app scheme. The interface is embedded whole: scripts
// come only from the page's own origin (or are one of its hashed inline scripts), nothing is
// evaluated from text, and no page frames another.
import { createHash } from "node:crypto";
import type { Plugin } from "vite";

const APP_SCHEME = "kestova-app:";

export function contentSecurityPolicy(scriptHashes: string[]): string {
  const hashes = scriptHashes.map((h) => `'sha256-${h}'`).join(" ");
  const directives: Array<[string, string]> = [
    ["default-src", `'self' data: blob: https: http: ipc: ${APP_SCHEME}`],
    ["script-src", `'self' ${hashes}`.trim()],
    ["worker-src", "'self' blob:"],
    ["frame-src", "'none'"],
    ["style-src", "'self' 'unsafe-inline' https:"],
    ["connect-src", "'self' https: http: wss: ws: blob: ipc:"],
    ["img-src", "'self' data: blob: https:"],
    ["media-src", "'self' blob: data:"],
    ["font-src", "'self' https: data:"],
  ];
  return directives.map(([name, sources]) => `${name} ${sources}`).join("; ");
}

export function inlineScriptHashes(html: string): string[] {
  const hashes: string[] = [];
  for (const match of html.matchAll(/<script(?![^>]*\bsrc=)[^>]*>([\s\S]*?)<\/script>/g)) {
    hashes.push(createHash("sha256").update(match[1], "utf8").digest("base64"));
  }
  return hashes;
}

export function cspPlugin(): Plugin {
  return {
    name: "kestova-csp",
    enforce: "post",
    transformIndexHtml: {
      order: "post",
      handler(html) {
        return html.replace("%KESTOVA_CSP%", contentSecurityPolicy(inlineScriptHashes(html)));
      },
    },
  };
}
