// Start-up time (process start → first contentful paint of the page in the main window) and
// resident memory 5 s after start (the process and its web engine children), for the program
// and for a bare Qt WebEngine window loading the same page from disk.
//   node bench/startup/startup.mjs BUILD_DIR [RUNS]
import { spawn } from "node:child_process";
import { cpSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { createRequire } from "node:module";

const require = createRequire(resolve(import.meta.dirname, "../../e2e/package.json"));
const puppeteer = require("puppeteer-core");
const build = resolve(process.argv[2] ?? "build");
const runs = Number(process.argv[3] ?? 5);

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function treeRssKiB(rootPid) {
  const parents = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch {}
  }
  const tree = [rootPid];
  for (let i = 0; i < tree.length; i++) for (const [pid, ppid] of parents) if (ppid === tree[i]) tree.push(pid);
  let total = 0;
  for (const pid of tree) {
    try {
      total += Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"))?.[1] ?? 0);
    } catch {}
  }
  return total;
}

async function measure(command, args, pageMatches) {
  const home = mkdtempSync(join(tmpdir(), "kestova-bench-"));
  // A runtime folder of its own: a program already running for this user would take the start over.
  mkdirSync(join(home, "runtime"), { mode: 0o700 });
  const port = 9500 + Math.floor(Math.random() * 400);
  const started = Date.now();
  const child = spawn(command, args, {
    stdio: "ignore",
    env: {
      ...process.env,
      HOME: home,
      XDG_DATA_HOME: join(home, "data"),
      XDG_STATE_HOME: join(home, "state"),
      XDG_RUNTIME_DIR: join(home, "runtime"),
      QTWEBENGINE_DISABLE_SANDBOX: "1",
      QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}`,
    },
  });
  try {
    let browser;
    for (let i = 0; i < 300 && !browser; i++) {
      try {
        browser = await puppeteer.connect({ browserURL: `http://127.0.0.1:${port}`, defaultViewport: null });
      } catch {
        await sleep(50);
      }
    }
    const target = await browser.waitForTarget((t) => t.type() === "page" && pageMatches(t.url()), { timeout: 30000 });
    const page = await target.page();
    await page.waitForFunction(() => performance.getEntriesByName("first-contentful-paint").length > 0, {
      timeout: 30000,
    });
    const paintedAt = await page.evaluate(
      () => performance.timeOrigin + performance.getEntriesByName("first-contentful-paint")[0].startTime,
    );
    await browser.disconnect();
    await sleep(Math.max(0, started + 5000 - Date.now()));
    return { firstPaintMs: paintedAt - started, rssKiB: treeRssKiB(child.pid) };
  } finally {
    child.kill("SIGKILL");
    rmSync(home, { recursive: true, force: true });
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The page from disk needs relative asset paths.
const pageDir = mkdtempSync(join(tmpdir(), "kestova-bench-page-"));
cpSync(join(build, "ui-dist"), pageDir, { recursive: true });
const indexPath = join(pageDir, "index.html");
writeFileSync(indexPath, readFileSync(indexPath, "utf8").replaceAll('="/', '="./'));

const results = { program: [], bare: [] };
for (let i = 0; i < runs; i++) {
  results.program.push(await measure(join(build, "kestova-penvale"), [], (u) => u.endsWith("/index.html")));
  results.bare.push(await measure(join(build, "bench/startup/bench_bare_webengine"), [indexPath], (u) => u.startsWith("file:")));
}
rmSync(pageDir, { recursive: true, force: true });

const summary = {};
for (const [name, list] of Object.entries(results)) {
  summary[name] = { firstPaintMs: median(list.map((r) => r.firstPaintMs)), rssMiB: median(list.map((r) => r.rssKiB)) / 1024 };
}
console.log(`start-up (median of ${runs}): program ${summary.program.firstPaintMs.toFixed(0)} ms, bare ${summary.bare.firstPaintMs.toFixed(0)} ms, ratio ${(summary.program.firstPaintMs / summary.bare.firstPaintMs).toFixed(2)}`);
console.log(`memory 5 s after start (median): program ${summary.program.rssMiB.toFixed(1)} MiB, bare ${summary.bare.rssMiB.toFixed(1)} MiB, ratio ${(summary.program.rssMiB / summary.bare.rssMiB).toFixed(2)}`);
