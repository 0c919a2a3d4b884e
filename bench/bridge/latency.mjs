// Round-trip latency of an inline command with a small result, from the page of the main
// window through the bridge and back.   node bench/bridge/latency.mjs BUILD_DIR [CALLS]
import { resolve } from "node:path";

process.env.KESTOVA_PROGRAM = resolve(process.argv[2] ?? "build", "kestova-penvale");
const { startProgram } = await import("../../e2e/support/program.mjs");
const calls = Number(process.argv[3] ?? 10000);

const program = await startProgram();
try {
  const page = await program.ready("main");
  const timings = await page.evaluate(async (n) => {
    const out = new Float64Array(n);
    for (let i = 0; i < n; i++) {
      const t0 = performance.now();
      await window.kestovaShell.invoke("query_speech_recognition_status");
      out[i] = performance.now() - t0;
    }
    return Array.from(out);
  }, calls);
  timings.sort((a, b) => a - b);
  const at = (q) => timings[Math.min(timings.length - 1, Math.floor(q * timings.length))];
  console.log(`inline command round trip over ${calls} calls: median ${at(0.5).toFixed(3)} ms, p99 ${at(0.99).toFixed(3)} ms, max ${timings.at(-1).toFixed(3)} ms`);
} finally {
  await program.stop();
}
