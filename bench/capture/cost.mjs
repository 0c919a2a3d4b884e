// What recording costs, side by side in one run on a private PulseAudio server with Festival
// speech played into the microphone's feed and into the speakers, and the reference service
// transcribing it with its recogniser, so that transcript lines arrive:
//   - two programs recording the same meeting, one with its window shown on the note screen with
//     the transcript panel open, the other minimised with the float; they swap roles every round;
//   - a third program signed in on a note screen, idle;
//   - two `parec` recording the same two sources (the capture floor).
// Every round measures all of them over the same window with the automation client detached;
// the figures are medians over the rounds, per program tree and per process and thread. Then
// the memory run: USS of each program every minute for CAPTURE_BENCH_MINUTES, its slope and
// the minute-to-minute noise.
//   node bench/capture/cost.mjs [--rounds 4] [--window 60] [--minutes 60]   (KESTOVA_PROGRAM = the program)
import { execFile, spawn } from "node:child_process";
import { mkdir } from "node:fs/promises";
import { join, resolve } from "node:path";
import { promisify } from "node:util";
import { parseArgs } from "node:util";
import { loadavg } from "node:os";
import { startReferenceService } from "../../ui/test-support/referenceService.mjs";
import { draft, loadSignedIn, testSession } from "../../e2e/support/appShellScenes.mjs";
import { startProgram, waitFor } from "../../e2e/support/program.mjs";
import { speakersAndMicrophoneFedBy, startPulseServer } from "../../e2e/support/pulseServer.mjs";
import { mainWindow } from "../../e2e/support/x11.mjs";
import { cpuSeconds } from "../support/procCpu.mjs";
import { cpuBetween, groupSnapshot, memoryOf } from "../support/procTree.mjs";
import { countTraceEvents } from "./trace.mjs";

const { values } = parseArgs({
  options: {
    rounds: { type: "string", default: "4" },
    window: { type: "string", default: "60" },
    minutes: { type: "string", default: "60" },
  },
});
const rounds = Number(values.rounds);
const windowSeconds = Number(values.window);
const memoryMinutes = Number(values.minutes);
const run = promisify(execFile);
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const repoRoot = resolve(import.meta.dirname, "..", "..");
const speechCache = join(repoRoot, "build", "service", "speech");
const median = (list) => {
  const sorted = [...list].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const step = (text) => process.env.CAPTURE_BENCH_VERBOSE && console.error(`[${new Date().toISOString().slice(11, 19)}] ${text}`);
const pct = (seconds) => `${(seconds * 100).toFixed(2)} %`;

async function meetingFiles() {
  const { readFile } = await import("node:fs/promises");
  const sentences = (await readFile(join(repoRoot, "bench", "service", "sentences.txt"), "utf8"))
    .split("\n")
    .filter((line) => line && !line.startsWith("#"));
  const withGaps = async (voice, list, lead) => {
    const spoken = [];
    for (const sentence of list) {
      const { stdout } = await run("bash", [join(repoRoot, "service", "tests", "make_speech.sh"), speechCache, voice, sentence]);
      const padded = stdout.trim().replace(/\.wav$/, `-turn.wav`);
      await run("sox", [stdout.trim(), padded, "norm", "-1", "pad", "0", "4"]);
      spoken.push(padded);
    }
    const out = join(speechCache, `meeting-${voice}.wav`);
    await run("sox", [...spoken, out, "pad", String(lead), "0"]);
    return out;
  };
  await mkdir(speechCache, { recursive: true });
  return {
    mic: await withGaps("slt", sentences.filter((_, i) => i % 2 === 0), 0),
    speakers: await withGaps("kal", sentences.filter((_, i) => i % 2 === 1), 3),
  };
}

async function startRecording(page) {
  await page.click("[data-testid=record-control-primary]");
  await page.waitForSelector("[data-testid=confirm-checkbox]", { timeout: 30000 });
  await page.click("[data-testid=confirm-checkbox]");
  const confirmedAt = Date.now();
  await page.click("[data-testid=confirm-accept]");
  await page.waitForFunction(() => window.kestovaCapture.store.getState().status === "capturing", { timeout: 30000 });
  await page.waitForSelector("[data-testid=transcript-line]", { timeout: 60000 });
  return Date.now() - confirmedAt;
}

async function openNote(page, noteId) {
  await page.click(`[data-testid=continue-row][data-note-id="${noteId}"] .shell-continue-open`);
  await page.waitForSelector(`[data-testid=note-screen][data-note-id="${noteId}"]`);
}

/** One program of the bench: its process group, its page, and whether its main window is shown. */
async function benchProgram(name, env, session, note) {
  const program = await startProgram({ env });
  const page = await program.ready("main");
  await loadSignedIn(page, { session, drafts: [note] });
  await page.waitForFunction(() => window.kestovaCapture?.store, { timeout: 30000 });
  await openNote(page, note.id);
  return { name, program, page, note };
}

/** The lines of the note being recorded (the panel shows them as they arrive). */
const transcriptLines = (page) =>
  page.evaluate(() => {
    const { activeNoteId } = window.kestovaCapture.store.getState();
    return window.kestovaCapture.notes.getState().notes.find((note) => note.id === activeNoteId)?.transcript.length ?? 0;
  });

async function minimise(entry) {
  await entry.page.click("[data-testid=window-minimize]");
  await waitFor(() => !mainWindow(entry.program.pid).mapped, { what: `${entry.name}'s main window to go to the background` });
}

async function restore(entry) {
  await entry.page.evaluate(() => window.kestovaShell.invoke("restore_main_window_command"));
  await waitFor(() => mainWindow(entry.program.pid).mapped, { what: `${entry.name}'s main window to show` });
  await entry.page.waitForSelector("[data-testid=transcript-panel]", { timeout: 10000 }).catch(async () => {
    await entry.page.click("[data-testid=record-control-wave]");
  });
}

/**
 * The used JavaScript heap of each program's main page, in MB. No garbage collection is forced:
 * one at the start would lower the first minutes of the memory run and steepen its slope.
 */
async function jsHeap(list) {
  const used = [];
  for (const entry of list) {
    const cdp = await entry.page.createCDPSession();
    used.push((await cdp.send("Runtime.getHeapUsage")).usedSize / 2 ** 20);
    await cdp.detach();
  }
  return used;
}

async function detach(entries) {
  for (const entry of entries) await entry.program.browser.disconnect();
}

async function attach(entries) {
  for (const entry of entries) {
    await entry.program.reconnect();
    entry.page = await entry.program.page("main");
  }
}

/** Style recalculations, layouts, script and task time per second of a page over `seconds`, client attached. */
async function pageMetrics(page, seconds) {
  const cdp = await page.createCDPSession();
  await cdp.send("Performance.enable");
  const read = async () => Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
  const before = await read();
  await pause(seconds * 1000);
  const after = await read();
  await cdp.detach();
  const rate = (name) => (after[name] - before[name]) / seconds;
  return `style ${rate("RecalcStyleCount").toFixed(1)}/s, layout ${rate("LayoutCount").toFixed(1)}/s, script ${(rate("ScriptDuration") * 1000).toFixed(1)} ms/s, tasks ${(rate("TaskDuration") * 1000).toFixed(1)} ms/s`;
}

/**
 * Where a page's script time goes over `seconds` (the V8 sampling profiler, client attached):
 * self time per function in ms per second, the largest first.
 */
async function scriptProfile(page, seconds) {
  const cdp = await page.createCDPSession();
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: 200 });
  await cdp.send("Profiler.start");
  await pause(seconds * 1000);
  const { profile } = await cdp.send("Profiler.stop");
  await cdp.detach();
  const selfMs = new Map();
  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  const span = (profile.endTime - profile.startTime) / 1000;
  const counts = new Map();
  for (const id of profile.samples) counts.set(id, (counts.get(id) ?? 0) + 1);
  const perSample = span / Math.max(profile.samples.length, 1);
  for (const [id, count] of counts) {
    const { functionName, url, lineNumber } = byId.get(id).callFrame;
    if (["(idle)", "(program)", "(root)"].includes(functionName)) continue;
    const { columnNumber } = byId.get(id).callFrame;
    const key = `${functionName || "(anonymous)"}@${url.split("/").at(-1) || "native"}:${lineNumber + 1}:${columnNumber + 1}`;
    selfMs.set(key, (selfMs.get(key) ?? 0) + count * perSample);
  }
  const top = [...selfMs].sort((a, b) => b[1] - a[1]).slice(0, 10);
  const total = [...selfMs.values()].reduce((sum, v) => sum + v, 0);
  return `${(total / seconds).toFixed(1)} ms/s in script; ${top.map(([key, ms]) => `${key} ${(ms / seconds).toFixed(2)}`).join(", ")}`;
}

/** Frames the display compositor of a program drew per second over `seconds` (a "viz" trace). */
async function framesDrawn(page, seconds) {
  await page.tracing.start({ categories: ["viz"] });
  await pause(seconds * 1000);
  const stopped = page.tracing.stop();
  const data = await Promise.race([stopped, pause(30000).then(() => null)]);
  if (!data) return "n/a";
  const trace = JSON.parse(new TextDecoder().decode(data));
  return countTraceEvents(trace.traceEvents ?? trace, seconds);
}

function summariseCpu(perThread) {
  const byRole = new Map();
  let total = 0;
  for (const [key, seconds] of perThread) {
    const role = key.split("/")[0];
    byRole.set(role, (byRole.get(role) ?? 0) + seconds);
    total += seconds;
  }
  return { total, byRole };
}

const parecArgs = (device) => ["--device=" + device, "--latency-msec=85", "--format=s16le", "--rate=48000", "--channels=2"];

const service = await startReferenceService({ testHooks: true, extraArgs: ["--recogniser", "pocketsphinx"] });
const pulse = await startPulseServer(speakersAndMicrophoneFedBy("feed"));
let playing = true;
const entries = [];
const parecs = [];
async function cleanUp() {
  playing = false;
  for (const parec of parecs) parec.kill();
  for (const entry of entries) await entry.program.stop().catch(() => {});
  await pulse.stop();
  await service.stop();
}
for (const signal of ["SIGINT", "SIGTERM"]) process.once(signal, () => cleanUp().finally(() => process.exit(1)));
try {
  const files = await meetingFiles();
  for (const [sink, file] of [
    ["feed", files.mic],
    ["speakers", files.speakers],
  ]) {
    void (async () => {
      while (playing) await pulse.play(file, sink).catch(() => pause(500));
    })();
  }
  const session = await testSession(service.baseUrl, "bench");
  const env = { ...pulse.env, KESTOVA_API_BASE: service.baseUrl };
  for (const [index, name] of ["A", "B", "idle"].entries()) {
    entries.push(await benchProgram(name, env, session, draft(session.user.id, `Meeting ${name}`, 0, index + 1)));
  }
  const [first, second, idle] = entries;
  const firstWords = [];
  for (const entry of [first, second]) firstWords.push(await startRecording(entry.page));
  console.log(`confirm → first transcript line on screen: ${firstWords.map((ms) => `${ms} ms`).join(", ")} (goal <= 3500 ms)`);
  for (const device of ["mic", "speakers.monitor"]) {
    const parec = spawn("parec", parecArgs(device), { env: { ...process.env, ...pulse.env }, stdio: ["ignore", "pipe", "ignore"] });
    parec.stdout.resume();
    parecs.push(parec);
  }

  const figures = { visible: [], minimised: [], idle: [], parec: [] };
  const threadFigures = { visible: new Map(), minimised: new Map(), idle: new Map() };
  const memory = { visible: [], minimised: [], idle: [] };
  const linesPerRound = [];
  const traces = {};
  for (let round = 0; round < rounds; round += 1) {
    const [shown, hidden] = round % 2 === 0 ? [first, second] : [second, first];
    step(`round ${round + 1}: showing ${shown.name}`);
    await restore(shown);
    step(`round ${round + 1}: minimising ${hidden.name}`);
    await minimise(hidden);
    step(`round ${round + 1}: ${hidden.name}'s page is ${await hidden.page.evaluate(() => document.visibilityState)}`);
    if (!traces.visible) {
      step("page metrics and frames");
      const float = await hidden.program.page("recording-float");
      traces.visible = `${await pageMetrics(shown.page, 10)}; ${await framesDrawn(shown.page, 10)}`;
      traces.minimised = `main page ${await pageMetrics(hidden.page, 10)}; float page ${await pageMetrics(float, 10)}; ${await framesDrawn(hidden.page, 10)}`;
      traces.idle = `${await pageMetrics(idle.page, 10)}; ${await framesDrawn(idle.page, 10)}`;
      traces["visible script"] = await scriptProfile(shown.page, 10);
      traces["minimised script (the audio path)"] = await scriptProfile(hidden.page, 10);
    }
    await pause(3000);
    const linesBefore = await transcriptLines(shown.page);
    await detach(entries);
    const roles = { visible: shown, minimised: hidden, idle };
    const before = Object.fromEntries(Object.entries(roles).map(([role, entry]) => [role, groupSnapshot(entry.program.pid)]));
    const parecBefore = parecs.map((parec) => cpuSeconds(parec.pid));
    await pause(windowSeconds * 1000);
    for (const [role, entry] of Object.entries(roles)) {
      const after = groupSnapshot(entry.program.pid);
      const perThread = cpuBetween(before[role], after);
      figures[role].push(summariseCpu(perThread).total / windowSeconds);
      for (const [key, seconds] of perThread) {
        const list = threadFigures[role].get(key) ?? [];
        list.push(seconds / windowSeconds);
        threadFigures[role].set(key, list);
      }
      memory[role].push(memoryOf(after));
    }
    figures.parec.push(parecs.reduce((sum, parec, i) => sum + cpuSeconds(parec.pid) - parecBefore[i], 0) / windowSeconds);
    await attach(entries);
    linesPerRound.push((await transcriptLines(shown.page)) - linesBefore);
    console.log(
      `round ${round + 1} (${shown.name} shown, ${hidden.name} minimised, load ${loadavg()[0].toFixed(1)}): ` +
        ["visible", "minimised", "idle", "parec"].map((role) => `${role} ${pct(figures[role].at(-1))}`).join(", ") +
        `, ${linesPerRound.at(-1)} new transcript lines`,
    );
  }

  const floor = median(figures.parec);
  console.log(`\nCPU of one core, medians of ${rounds} rounds of ${windowSeconds} s (load ${loadavg().map((l) => l.toFixed(1)).join(" ")}):`);
  for (const role of ["visible", "minimised", "idle"]) {
    const value = median(figures[role]);
    console.log(`  ${role.padEnd(9)} ${pct(value).padStart(8)}  ${(value / Math.max(floor, 1e-4)).toFixed(1)} × parec`);
    const byRole = new Map();
    const top = [...threadFigures[role]].map(([key, list]) => [key, median(list)]).sort((a, b) => b[1] - a[1]);
    for (const [key, value] of top) byRole.set(key.split("/")[0], (byRole.get(key.split("/")[0]) ?? 0) + value);
    console.log(`      by process: ${[...byRole].sort((a, b) => b[1] - a[1]).map(([name, v]) => `${name} ${pct(v)}`).join(", ")}`);
    console.log(`      top threads: ${top.slice(0, 8).map(([key, v]) => `${key} ${pct(v)}`).join(", ")}`);
  }
  console.log(`  two parec ${pct(floor).padStart(8)}`);
  console.log(`goals: visible <= 5 % (${pct(median(figures.visible))}), minimised <= 3 % (${pct(median(figures.minimised))}), visible <= 8 × parec (${(median(figures.visible) / Math.max(floor, 1e-4)).toFixed(1)} ×)`);
  console.log(`transcript lines on screen per round: ${linesPerRound.join(", ")}`);

  console.log("\nmemory at the last round (MB):");
  for (const role of ["visible", "minimised", "idle"]) {
    const last = memory[role].at(-1);
    const parts = [...last.byRole].sort((a, b) => b[1].rssKb - a[1].rssKb).map(([name, m]) => `${name} ${(m.rssKb / 1024).toFixed(0)}/${(m.ussKb / 1024).toFixed(0)}`);
    console.log(`  ${role.padEnd(9)} RSS ${last.rssMb.toFixed(0)}, USS ${last.ussMb.toFixed(0)}; per process RSS/USS: ${parts.join(", ")}`);
  }
  const rssRecording = Math.max(memory.visible.at(-1).rssMb, memory.minimised.at(-1).rssMb);
  console.log(`  RSS recording - idle: ${(rssRecording - memory.idle.at(-1).rssMb).toFixed(0)} MB (goal <= 60 MB)`);
  const processes = memory.visible.at(-1).byRole;
  console.log(`  processes of a recording program: ${[...processes].map(([name, m]) => `${name}${m.count > 1 ? ` ×${m.count}` : ""}`).join(", ")}`);

  console.log("\npage work and frames drawn per second, 10 s each, client attached:");
  for (const [role, counts] of Object.entries(traces)) console.log(`  ${role.padEnd(9)} ${counts}`);

  if (memoryMinutes > 0) {
    const [shown, hidden] = rounds % 2 === 0 ? [first, second] : [second, first];
    await restore(shown);
    await minimise(hidden);
    const linesBefore = await transcriptLines(shown.page);
    const heapBefore = await jsHeap(entries);
    await detach(entries);
    const roles = { visible: shown, minimised: hidden, idle };
    const series = { visible: [], minimised: [], idle: [] };
    const firstByRole = {};
    const lastByRole = {};
    const began = Date.now();
    for (let minute = 0; minute <= memoryMinutes; minute += 1) {
      await pause(began + minute * 60000 - Date.now());
      for (const [role, entry] of Object.entries(roles)) {
        const memory = memoryOf(groupSnapshot(entry.program.pid));
        series[role].push([minute / 60, memory.ussMb]);
        if (minute === 0) firstByRole[role] = memory.byRole;
        lastByRole[role] = memory.byRole;
      }
      if (minute % 5 === 0) console.log(`minute ${minute}: USS ${Object.entries(series).map(([role, list]) => `${role} ${list.at(-1)[1].toFixed(1)} MB`).join(", ")}`);
    }
    await attach(entries);
    const heapAfter = await jsHeap(entries);
    console.log(
      `\nJavaScript heap of each main page before and after the memory run (MB): ${entries.map((entry, i) => `${entry.name} ${heapBefore[i].toFixed(1)} → ${heapAfter[i].toFixed(1)}`).join(", ")}`,
    );
    console.log(`memory run, ${memoryMinutes} min, USS per program tree (${(await transcriptLines(shown.page)) - linesBefore} new transcript lines):`);
    for (const [role, points] of Object.entries(series)) {
      const steps = points.slice(1).map(([, y], i) => y - points[i][1]);
      const mean = steps.reduce((s, v) => s + v, 0) / Math.max(steps.length, 1);
      const noise = Math.sqrt(steps.reduce((s, v) => s + (v - mean) ** 2, 0) / Math.max(steps.length, 1));
      console.log(`  ${role.padEnd(9)} slope ${slope(points).toFixed(1)} MB/h, minute-to-minute noise ±${noise.toFixed(2)} MB (goal <= 5 MB/h recording)`);
      const change = [...lastByRole[role]].map(([name, m]) => `${name} ${((m.ussKb - (firstByRole[role].get(name)?.ussKb ?? 0)) / 1024).toFixed(1)}`);
      console.log(`      USS change per process over the run (MB): ${change.join(", ")}`);
    }
  }
} finally {
  await cleanUp();
}

/** Least-squares slope of y over x. */
function slope(points) {
  const n = points.length;
  const mx = points.reduce((s, [x]) => s + x, 0) / n;
  const my = points.reduce((s, [, y]) => s + y, 0) / n;
  const sxy = points.reduce((s, [x, y]) => s + (x - mx) * (y - my), 0);
  const sxx = points.reduce((s, [x]) => s + (x - mx) ** 2, 0);
  return sxx === 0 ? 0 : sxy / sxx;
}
