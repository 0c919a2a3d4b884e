// Two-source capture through the main window's audio router in the real program, on a private
// PulseAudio server: whether 30 s of blocks of both sources arrive without a gap (samples
// counted against rate × time) with levels above zero, the page's main-thread time per second
// (CDP performance metrics), and the CPU of the program's whole process tree, each against
// the same window idle and with each source alone.      node bench/audio_router/router.mjs   (KESTOVA_PROGRAM = the program)
import { readdirSync, readFileSync } from "node:fs";
import { startProgram } from "../../e2e/support/program.mjs";
import { startPulseServer } from "../../e2e/support/pulseServer.mjs";
import { callRouter, installRouterProbe, readRouterProbe } from "../../e2e/support/audioRouterProbe.mjs";

const seconds = Number(process.env.ROUTER_BENCH_SECONDS ?? 30);
const ticksPerSecond = 100;
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** CPU seconds (user + system) of every process in the program's process group. */
function groupCpuSeconds(groupId) {
  let ticks = 0;
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      if (Number(fields[2]) === groupId) ticks += Number(fields[11]) + Number(fields[12]);
    } catch {
      // the process ended while being read
    }
  }
  return ticks / ticksPerSecond;
}

async function mainThreadSeconds(session) {
  const { metrics } = await session.send("Performance.getMetrics");
  const value = (name) => metrics.find((metric) => metric.name === name)?.value ?? 0;
  return { task: value("TaskDuration"), script: value("ScriptDuration") };
}

/** Main-thread and CPU time per second of wall time over `ms`. */
async function measure(program, session, ms) {
  const cpu0 = groupCpuSeconds(program.pid);
  const main0 = await mainThreadSeconds(session);
  const wall0 = performance.now();
  await pause(ms);
  const main1 = await mainThreadSeconds(session);
  const cpu1 = groupCpuSeconds(program.pid);
  const wall = (performance.now() - wall0) / 1000;
  return {
    taskMsPerS: ((main1.task - main0.task) * 1000) / wall,
    scriptMsPerS: ((main1.script - main0.script) * 1000) / wall,
    cpuMsPerS: ((cpu1 - cpu0) * 1000) / wall,
  };
}

const pulse = await startPulseServer([
  "load-module module-null-sink sink_name=speakers rate=48000 channels=2 sink_properties=device.description=Speakers",
  "load-module module-null-sink sink_name=micfeed rate=48000 channels=2 sink_properties=device.description=Feed",
  "load-module module-remap-source source_name=mic master=micfeed.monitor rate=48000 channels=1 source_properties=device.description=Microphone",
  "set-default-source mic",
  "set-default-sink speakers",
]);
let program;
try {
  pulse.playTone("micfeed", 440);
  pulse.playTone("speakers", 1000);
  program = await startProgram({ env: pulse.env });
  const page = await program.ready("main");
  const session = await page.createCDPSession();
  await session.send("Performance.enable");
  await pause(3000);
  const idle = await measure(program, session, 10000);

  const started = await callRouter(page, "start", { captureMicrophone: true, captureSystem: true });
  if (!started.ok) throw new Error(`router start failed: ${started.error?.message}`);
  await pause(2000);
  await installRouterProbe(page);
  const capture = await measure(program, session, seconds * 1000);
  const { sources } = await readRouterProbe(page);
  await callRouter(page, "stop");

  for (const [name, seen] of Object.entries(sources)) {
    const expected = seen.rates[0] * seconds;
    const off = ((seen.samples - expected) / expected) * 100;
    console.log(
      `${name}: ${seen.samples} samples in ${seconds} s at ${seen.rates.join("/")} Hz (${off >= 0 ? "+" : ""}${off.toFixed(2)} % against rate × time, goal within 1 %), ` +
        `${seen.blocks} blocks, loudest level ${seen.maxLevel.toFixed(2)}, states ${seen.states.join(" → ") || "unchanged"}`,
    );
  }
  const alone = {};
  for (const [label, options] of [
    ["microphone alone", { captureMicrophone: true, captureSystem: false }],
    ["system audio alone", { captureMicrophone: false, captureSystem: true }],
  ]) {
    await callRouter(page, "start", options);
    await pause(2000);
    alone[label] = await measure(program, session, 10000);
    await callRouter(page, "stop");
  }
  const row = (label, m) =>
    `${label}: page main thread ${m.taskMsPerS.toFixed(1)} ms/s (script ${m.scriptMsPerS.toFixed(1)} ms/s), program tree CPU ${m.cpuMsPerS.toFixed(1)} ms/s`;
  console.log(row("idle window", idle));
  console.log(row("two-source capture (script processor)", capture));
  for (const [label, m] of Object.entries(alone)) console.log(row(label, m));
} finally {
  await program?.stop();
  await pulse.stop();
}
