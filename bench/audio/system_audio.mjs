// Figures of system-audio (loopback) capture on a private PulseAudio daemon, 48 kHz stereo:
//   1. CPU of the core (kestova-cmd capturing the default sink) against `parec` of the same
//      sink's monitor with the same fragments (two 2048-frame blocks, ~85 ms), side by side over
//      the same window (goal: ratio <= 2.0);
//   2. CPU of the program (core process, and its whole process tree) while the main page
//      listens to the PCM and level events, as the interface does, over the same length of audio,
//      next to the idle program's tree over the same time;
//   3. latency from a burst written to the sink to its first loud PCM event in the page
//      (median, p95), and how long stop_system_audio_capture takes there.
//   node bench/audio/system_audio.mjs BUILD_DIR [SECONDS]        (needs DISPLAY)
import { spawn } from "node:child_process";
import { resolve, join } from "node:path";
import { startProgram } from "../../e2e/support/program.mjs";
import { cpuSeconds } from "../support/procCpu.mjs";
import { startPulseServer } from "../../e2e/support/pulseServer.mjs";

const build = resolve(process.argv[2] ?? "build");
const seconds = Number(process.argv[3] ?? process.env.AUDIO_BENCH_SECONDS ?? 60);
const rounds = Number(process.env.AUDIO_BENCH_ROUNDS ?? 3);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
};

const pulse = await startPulseServer();
const env = { ...process.env, ...pulse.env };
const tone = spawn(
  "sh",
  [
    "-c",
    `sox -V1 -n -r 48000 -c 2 -b 16 -e signed -t raw - synth ${(2 * rounds + 2) * seconds + 120} sine 440 vol 0.5 | pacat --playback --device=speakers --format=s16le --rate=48000 --channels=2`,
  ],
  { env, stdio: "ignore", detached: true },
);
try {
  // 1. The core alone against parec.
  const core = spawn(join(build, "tools/kestova-cmd"), [], { env, stdio: ["pipe", "ignore", "ignore"] });
  core.stdin.end(
    `{"cmd":"start_system_audio_capture","args":{"captureGeneration":1}}\n{"sleepMs":${(seconds + 3) * 1000}}\n{"cmd":"stop_system_audio_capture"}\n`,
  );
  const parecArgs = ["--device=speakers.monitor", "--latency-msec=85", "--format=s16le", "--rate=48000", "--channels=2"];
  const parec = spawn("parec", parecArgs, {
    env,
    stdio: ["ignore", "ignore", "ignore"],
  });
  parec.stdout?.resume();
  await sleep(1500);
  const before = [cpuSeconds(core.pid), cpuSeconds(parec.pid)];
  await sleep(seconds * 1000);
  const [coreCpu, parecCpu] = [cpuSeconds(core.pid) - before[0], cpuSeconds(parec.pid) - before[1]];
  parec.kill();
  await new Promise((r) => core.once("exit", r));
  console.log(
    `core (kestova-cmd) CPU over ${seconds} s of 48 kHz stereo: ${coreCpu.toFixed(2)} s; parec of the same monitor: ` +
      `${parecCpu.toFixed(2)} s; ratio ${parecCpu > 0 ? (coreCpu / parecCpu).toFixed(2) : "n/a"} (goal <= 2.0)`,
  );

  // 2. and 3. The program with its page listening. CPU time on this shared virtual machine swings
  // by several milliseconds a second between equal runs, so this runs in several fresh programs
  // and the medians count; the last one stays for the latency.
  const figures = [];
  let program;
  let main;
  try {
    for (let round = 0; round < rounds; round++) {
      if (program) await program.stop();
      program = await startProgram({ env: pulse.env });
      main = await program.ready("main");
      // The idle program over the same time first: the baseline the capture adds to.
      await sleep(5000);
      const idleTree = cpuSeconds(program.pid, { tree: true });
      await sleep(seconds * 1000);
      const idle = cpuSeconds(program.pid, { tree: true }) - idleTree;
      await main.evaluate(async () => {
        window.__pcm = { count: 0, levels: 0, loudAt: [] };
        await window.kestovaShell.listen("audio-level", () => {
          window.__pcm.levels += 1;
        });
        await window.kestovaShell.listen("system-audio-pcm", (p) => {
          window.__pcm.count += 1;
          if (p.samples.some((s) => Math.abs(s) > 0.9)) window.__pcm.loudAt.push(Date.now());
        });
        await window.kestovaShell.invoke("start_system_audio_capture", { captureGeneration: 2 });
      });
      await sleep(1500);
      const startTree = cpuSeconds(program.pid, { tree: true });
      const startCore = cpuSeconds(program.pid);
      await sleep(seconds * 1000);
      const tree = cpuSeconds(program.pid, { tree: true }) - startTree;
      const core = cpuSeconds(program.pid) - startCore;
      const events = await main.evaluate(() => window.__pcm.count);
      const perSecond = (cpu) => (cpu / seconds) * 1000;
      figures.push({ idle: perSecond(idle), tree: perSecond(tree), core: perSecond(core), events });
    }
    const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
    const summary = (key) =>
      `median ${median(figures.map((f) => f[key])).toFixed(1)} (${figures.map((f) => f[key].toFixed(1)).join(", ")})`;
    console.log(
      `program while its page listens to the level and PCM events, ${rounds} programs of ${seconds} s, ms of CPU per ` +
        `second of audio: core process ${summary("core")}; whole tree ${summary("tree")} (goal < 25); the idle ` +
        `program's tree before it ${summary("idle")}; PCM events ${figures.map((f) => f.events).join(", ")}`,
    );

    // Latency: the tone stops (the sink plays silence), then full-scale bursts through a
    // low-latency pacat; each burst's first loud block in the page against the write time.
    process.kill(-tone.pid, "SIGKILL");
    const burst = Buffer.alloc(48000 * 4 * 0.2);
    for (let i = 0; i < burst.length; i += 2) burst.writeInt16LE(i % 8 < 4 ? 32767 : -32767, i);
    const latencies = [];
    for (let i = 0; i < 20; i++) {
      const player = spawn("pacat", ["--playback", "--device=speakers", "--latency-msec=10", "--format=s16le", "--rate=48000", "--channels=2"], {
        env,
        stdio: ["pipe", "ignore", "ignore"],
      });
      const played = new Promise((r) => player.once("exit", r));
      await sleep(400);
      const already = await main.evaluate(() => window.__pcm.loudAt.length);
      const written = Date.now();
      player.stdin.end(burst);
      await main.waitForFunction((n) => window.__pcm.loudAt.length > n, { timeout: 5000 }, already);
      latencies.push((await main.evaluate((n) => window.__pcm.loudAt[n], already)) - written);
      await played;
      await sleep(300);
    }
    const stopMs = await main.evaluate(async () => {
      const t = performance.now();
      await window.kestovaShell.invoke("stop_system_audio_capture");
      return performance.now() - t;
    });
    console.log(
      `sound written to the sink -> first PCM event in the page: median ${percentile(latencies, 50)} ms, ` +
        `p95 ${percentile(latencies, 95)} ms over ${latencies.length}; stop_system_audio_capture took ${stopMs.toFixed(1)} ms`,
    );
  } finally {
    await program?.stop();
  }
} finally {
  try {
    process.kill(-tone.pid, "SIGKILL");
  } catch {}
  await pulse.stop();
}
