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

async function run(rate, seconds, { measureIdle = false } = {}) {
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
    // The page has just loaded: let the program settle, then take the idle program's CPU over
    // the same time as a baseline when asked.
    await sleep(5000);
    let idleCpu = null;
    if (measureIdle) {
      const idleBefore = treeCpuSeconds(child.pid);
      await sleep(seconds * 1000);
      idleCpu = treeCpuSeconds(child.pid) - idleBefore;
    }
    const cpuBefore = treeCpuSeconds(child.pid);
    writeFileSync(ready, "");
    while (!out.includes("emitted")) await sleep(20);
    const emitted = Number(/emitted (\d+)/.exec(out)[1]);
    const took = Number(/in ([\d.]+) s/.exec(out)[1]);
    // The shell gathers events for up to a tenth of a second before it sends them on.
    await sleep(250);
    const atEnd = await page.evaluate(() => window.__pcm.count);
    const cpu = treeCpuSeconds(child.pid) - cpuBefore;
    await sleep(1000);
    const after = await page.evaluate(() => window.__pcm.count);
    await browser.disconnect();
    return { rate, emitted, took, receivedByEnd: atEnd, receivedAfter1s: after, cpu, idleCpu };
  } finally {
    child.kill("SIGKILL");
    rmSync(home, { recursive: true, force: true });
  }
}

// CPU time on this shared virtual machine swings by several milliseconds a second between
// otherwise equal runs, so the real rate is run in several fresh programs and the medians count.
const realRate = 48000 / 2048;
const rounds = Number(process.env.BRIDGE_BENCH_ROUNDS ?? 3);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const real = [];
for (let i = 0; i < rounds; i++) real.push(await run(realRate, 20, { measureIdle: true }));
const perSecond = (cpu, r) => (cpu / ((r.emitted * 2048) / 48000)) * 1000;
const totals = real.map((r) => perSecond(r.cpu, r));
const idles = real.map((r) => perSecond(r.idleCpu, r));
const paths = real.map((r, i) => totals[i] - idles[i]);
const list = (values) => values.map((v) => v.toFixed(1)).join(", ");
console.log(
  `real rate ${realRate.toFixed(1)} events/s, ${rounds} programs of 20 s each: ` +
    `${real.map((r) => `${r.receivedAfter1s}/${r.emitted}`).join(", ")} delivered; whole program tree, ms of CPU per ` +
    `second of audio: median ${median(totals).toFixed(1)} (${list(totals)}; goal < 25); the idle program over the ` +
    `same time: median ${median(idles).toFixed(1)} (${list(idles)}); the difference: median ${median(paths).toFixed(1)}`,
);
let sustained = 0;
for (const rate of [50, 100, 200, 400, 800, 1600]) {
  const r = await run(rate, 4);
  const keptUp = r.receivedByEnd >= r.emitted * 0.98 && r.took < 4 * 1.1;
  console.log(`${rate} events/s for 4 s: emitted ${r.emitted} in ${r.took.toFixed(2)} s, page had ${r.receivedByEnd} 250 ms after the end, ${r.receivedAfter1s} a second later, CPU ${((r.cpu / r.emitted) * 1000).toFixed(2)} ms per event${keptUp ? "" : "  <- falls behind"}`);
  if (!keptUp) break;
  sustained = rate;
}
console.log(`highest sustained rate: ${sustained} events/s (${(sustained / realRate).toFixed(1)}× the real rate)`);
