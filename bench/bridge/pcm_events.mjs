// Throughput of "system-audio-pcm" events (2048 samples) from the core into the main window's
// page: for each rate, whether the page keeps up, and the CPU time the program (with its web
// engine processes) spends per second of audio.   node bench/bridge/pcm_events.mjs BUILD_DIR
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { createRequire } from "node:module";
import { cpuSeconds } from "../support/procCpu.mjs";

const require = createRequire(resolve(import.meta.dirname, "../../e2e/package.json"));
const puppeteer = require("puppeteer-core");
const build = resolve(process.argv[2] ?? "build");
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const treeCpuSeconds = (pid) => cpuSeconds(pid, { tree: true });

async function run(rate, seconds) {
  const home = mkdtempSync(join(tmpdir(), "kestova-bench-"));
  const ready = join(home, "ready");
  const port = 9900 + Math.floor(Math.random() * 90);
  const child = spawn(join(build, "bench/bridge/bench_pcm_event_source"), [String(rate), String(seconds)], {
    stdio: ["ignore", "pipe", "ignore"],
    env: { ...process.env, HOME: home, XDG_DATA_HOME: join(home, "d"), XDG_STATE_HOME: join(home, "s"),
      QTWEBENGINE_DISABLE_SANDBOX: "1", QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}`, KESTOVA_BENCH_READY: ready },
  });
  let out = "";
  child.stdout.on("data", (d) => (out += d));
  try {
    let browser;
    for (let i = 0; i < 300 && !browser; i++) {
      try { browser = await puppeteer.connect({ browserURL: `http://127.0.0.1:${port}`, defaultViewport: null }); } catch { await sleep(50); }
    }
    const target = await browser.waitForTarget((t) => t.url().endsWith("/index.html"), { timeout: 30000 });
    const page = await target.page();
    await page.waitForFunction(() => window.kestovaShell, { timeout: 30000 });
    await page.evaluate(() => {
      window.__pcm = { count: 0, samples: 0 };
      window.kestovaShell.listen("system-audio-pcm", (p) => { window.__pcm.count++; window.__pcm.samples += p.samples.length; });
    });
    await sleep(500);
    const cpuBefore = treeCpuSeconds(child.pid);
    writeFileSync(ready, "");
    while (!out.includes("emitted")) await sleep(20);
    const emitted = Number(/emitted (\d+)/.exec(out)[1]);
    const took = Number(/in ([\d.]+) s/.exec(out)[1]);
    const atEnd = await page.evaluate(() => window.__pcm.count);
    await sleep(1000);
    const after = await page.evaluate(() => window.__pcm.count);
    const cpu = treeCpuSeconds(child.pid) - cpuBefore;
    await browser.disconnect();
    return { rate, emitted, took, receivedByEnd: atEnd, receivedAfter1s: after, cpu };
  } finally {
    child.kill("SIGKILL");
    rmSync(home, { recursive: true, force: true });
  }
}

const realRate = 48000 / 2048;
const real = await run(realRate, 10);
const audioSeconds = real.emitted * 2048 / 48000;
console.log(`real rate ${realRate.toFixed(1)} events/s: ${real.receivedAfter1s}/${real.emitted} delivered, CPU ${(real.cpu / audioSeconds * 1000).toFixed(1)} ms per second of audio`);
let sustained = 0;
for (const rate of [50, 100, 200, 400, 800, 1600]) {
  const r = await run(rate, 4);
  const keptUp = r.receivedByEnd >= r.emitted * 0.98 && r.took < 4 * 1.1;
  console.log(`${rate} events/s for 4 s: emitted ${r.emitted} in ${r.took.toFixed(2)} s, page had ${r.receivedByEnd} at the end, ${r.receivedAfter1s} a second later${keptUp ? "" : "  <- falls behind"}`);
  if (!keptUp) break;
  sustained = rate;
}
console.log(`highest sustained rate: ${sustained} events/s (${(sustained / realRate).toFixed(1)}× the real rate)`);
