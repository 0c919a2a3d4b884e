// The search across every note at scale, in headless chromium with its real IndexedDB: 200
// generated one-hour meetings (SEARCH_BENCH_MEETINGS), about two million transcript words.
// Figures: index build and database write time, the load time at a restart, the database's
// size, the heap the loaded index holds (after garbage collection, without the meetings), and
// the time per keystroke of the full search (index, snippets read back) while words are typed,
// median and 95th percentile (after a warm-up round typing other words). Goals: p95 <= 30 ms, memory <= 60 MB.
//   KESTOVA_UI_DIST=<built bench page> node bench/search/index_figures.mjs
import { startBrowserApp } from "../../e2e/support/browser.mjs";

const meetings = Number(process.env.SEARCH_BENCH_MEETINGS ?? 200);
const MB = 1024 * 1024;

async function heapBytes(session) {
  await session.send("HeapProfiler.collectGarbage");
  await session.send("HeapProfiler.collectGarbage");
  return (await session.send("Runtime.getHeapUsage")).usedSize;
}

const percentile = (sorted, share) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * share))];

const app = await startBrowserApp();
try {
  const page = await app.open("", { width: 800, height: 600 });
  await page.waitForFunction(() => window.searchBench, { timeout: 30000 });
  const session = await page.createCDPSession();
  const words = await page.evaluate((n) => window.searchBench.generate(n), meetings);
  const built = await page.evaluate(() => window.searchBench.build());
  await page.evaluate(() => window.searchBench.forget());
  const baseline = await heapBytes(session);
  const loadMs = await page.evaluate(() => window.searchBench.load());
  const indexHeap = (await heapBytes(session)) - baseline;
  const storageBytes = await page.evaluate(() => window.searchBench.storageBytes());
  await page.evaluate((n) => window.searchBench.outlines(n), meetings);
  await page.evaluate(() => window.searchBench.type(window.searchBench.queries(1)));
  const queries = await page.evaluate(() => window.searchBench.queries(0));
  const times = (await page.evaluate((q) => window.searchBench.type(q), queries)).sort((a, b) => a - b);
  console.log(`meetings ${meetings}, transcript words ${words.toLocaleString("en")}, documents ${built.documents}`);
  console.log(`build: index ${(built.indexMs / 1000).toFixed(2)} s, database write ${(built.writeMs / 1000).toFixed(2)} s`);
  console.log(`restart: load from the database ${(loadMs / 1000).toFixed(2)} s`);
  console.log(`size: database ${(storageBytes / MB).toFixed(1)} MB, index in memory ${(indexHeap / MB).toFixed(1)} MB (goal <= 60)`);
  console.log(
    `keystrokes ${times.length}: median ${percentile(times, 0.5).toFixed(1)} ms, p95 ${percentile(times, 0.95).toFixed(1)} ms, max ${times.at(-1).toFixed(1)} ms (goal p95 <= 30)`,
  );
  if (process.env.SEARCH_BENCH_PROFILE) {
    const rows = await page.evaluate((q) => window.searchBench.profile(q), queries);
    for (const [typed, alone, full] of rows.sort((a, b) => b[2] - a[2]).slice(0, 25)) console.log(`  ${typed}: index ${alone.toFixed(1)} ms, full ${full.toFixed(1)} ms`);
  }
} finally {
  await app.stop();
}
