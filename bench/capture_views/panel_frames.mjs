// Frame cost of the transcript panel with 50 and with 5,000 lines, in headless chromium: while a
// final line is added every 500 ms, and while the list is scrolled up and down. For each case
// the page's main-thread time per second (CDP performance metrics) and the frame intervals
// (requestAnimationFrame, mean and 95th percentile), medians over alternating rounds; then the
// 5,000 / 50 ratios (goal <= 1.2).
//   KESTOVA_UI_DIST=<built bench page> node bench/capture_views/panel_frames.mjs
import { startBrowserApp } from "../../e2e/support/browser.mjs";

const seconds = Number(process.env.PANEL_BENCH_SECONDS ?? 10);
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function taskSeconds(session) {
  const { metrics } = await session.send("Performance.getMetrics");
  return metrics.find((metric) => metric.name === "TaskDuration")?.value ?? 0;
}

function startFrameLog(page) {
  return page.evaluate(() => {
    window.frameLog = [];
    let last = performance.now();
    const tick = (now) => {
      window.frameLog.push(now - last);
      last = now;
      if (window.frameLog !== null) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
}

async function stopFrameLog(page) {
  const intervals = await page.evaluate(() => {
    const log = window.frameLog.slice(1);
    window.frameLog = null;
    return log;
  });
  intervals.sort((a, b) => a - b);
  const mean = intervals.reduce((sum, value) => sum + value, 0) / intervals.length;
  return { frames: intervals.length, meanMs: mean, p95Ms: intervals[Math.floor(intervals.length * 0.95)] };
}

/** Runs `work` (which lasts `seconds`) and measures the page meanwhile. */
async function measure(page, session, work) {
  await startFrameLog(page);
  const task0 = await taskSeconds(session);
  const wall0 = performance.now();
  await work();
  const task1 = await taskSeconds(session);
  const wall = (performance.now() - wall0) / 1000;
  return { taskMsPerS: ((task1 - task0) * 1000) / wall, ...(await stopFrameLog(page)) };
}

async function appending(page) {
  const end = performance.now() + seconds * 1000;
  while (performance.now() < end) {
    await page.evaluate(() => window.transcriptPanelBench.append());
    await pause(500);
  }
}

function scrolling(page) {
  return page.evaluate(
    (ms) =>
      new Promise((resolve) => {
        const list = document.querySelector("[data-testid=transcript-lines]");
        const end = performance.now() + ms;
        let direction = -1;
        const step = () => {
          if (performance.now() >= end) return resolve();
          list.scrollTop += direction * 120;
          if (list.scrollTop <= 0) direction = 1;
          else if (list.scrollTop + list.clientHeight >= list.scrollHeight) direction = -1;
          requestAnimationFrame(step);
        };
        requestAnimationFrame(step);
      }),
    seconds * 1000,
  );
}

const format = (figures) =>
  `main thread ${figures.taskMsPerS.toFixed(1)} ms/s, frames ${figures.frames}, mean ${figures.meanMs.toFixed(2)} ms, p95 ${figures.p95Ms.toFixed(2)} ms`;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const rounds = Number(process.env.PANEL_BENCH_ROUNDS ?? 3);

/** One measurement of each kind with a panel of `lines` lines in a fresh tab. */
async function measureLines(app, lines) {
  const page = await app.open("", { width: 400, height: 647 });
  const session = await page.createCDPSession();
  await session.send("Performance.enable");
  await page.evaluate((count) => window.transcriptPanelBench.seed(count), lines);
  await page.waitForSelector("[data-testid=transcript-line]");
  await pause(1000);
  const result = { appending: await measure(page, session, () => appending(page)) };
  result.scrolling = await measure(page, session, () => scrolling(page));
  result.rendered = await page.$$eval("[data-testid=transcript-line]", (nodes) => nodes.length);
  await page.close();
  return result;
}

// The two sizes take turns, and each figure is the median of its rounds, so that a busy moment
// of the machine does not decide the ratio.
const app = await startBrowserApp();
try {
  const runs = { 50: [], 5000: [] };
  for (let round = 0; round < rounds; round += 1) {
    for (const lines of [50, 5000]) runs[lines].push(await measureLines(app, lines));
  }
  const results = {};
  for (const lines of [50, 5000]) {
    results[lines] = {};
    for (const kind of ["appending", "scrolling"]) {
      const of = (key) => median(runs[lines].map((run) => run[kind][key]));
      results[lines][kind] = { taskMsPerS: of("taskMsPerS"), frames: of("frames"), meanMs: of("meanMs"), p95Ms: of("p95Ms") };
      console.log(`${lines} lines, ${kind} (median of ${rounds}): ${format(results[lines][kind])}`);
    }
    console.log(`${lines} lines: ${median(runs[lines].map((run) => run.rendered))} bubbles in the document`);
  }
  for (const kind of ["appending", "scrolling"]) {
    const ratio = (key) => results[5000][kind][key] / results[50][kind][key];
    console.log(
      `ratio 5000/50 ${kind}: main thread ${ratio("taskMsPerS").toFixed(2)}, mean frame ${ratio("meanMs").toFixed(2)}, p95 frame ${ratio("p95Ms").toFixed(2)} (goal <= 1.2)`,
    );
  }
} finally {
  await app.stop();
}
