// A private PulseAudio daemon for one suite: its own runtime folder and socket, modules from
// server.pa lines, `pactl` against it, and sound played into its sinks. Without lines it has a
// null sink "speakers" as the default output and a pipe source "mic" as the default input, fed
// a 440 Hz tone by sox for as long as it runs. What a source hears can be recorded. `env` points a program at it; `stop()` ends the
// daemon and every player and feeder, and removes the folder.
import { spawn, execFile } from "node:child_process";
import { mkdtemp, mkdir, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { waitFor } from "./program.mjs";

const run = promisify(execFile);

function defaultModules(folder) {
  return [
    `load-module module-null-sink sink_name=speakers rate=48000 sink_properties="device.description='Speakers'"`,
    `load-module module-pipe-source source_name=mic file=${join(folder, "mic.fifo")} format=s16le rate=48000 channels=1`,
    "set-default-sink speakers",
    "set-default-source mic",
  ];
}

/**
 * Server lines for a meeting room: "speakers" as the default output, and a default input "mic"
 * that hears whatever is played into the null sink `feed`, at the pace of that sink's clock like
 * a real device.
 */
export function speakersAndMicrophoneFedBy(feed) {
  const description = feed[0].toUpperCase() + feed.slice(1);
  return [
    "load-module module-null-sink sink_name=speakers rate=48000 channels=2 sink_properties=device.description=Speakers",
    `load-module module-null-sink sink_name=${feed} rate=48000 channels=2 sink_properties=device.description=${description}`,
    `load-module module-remap-source source_name=mic master=${feed}.monitor rate=48000 channels=1 source_properties=device.description=Microphone`,
    "set-default-source mic",
    "set-default-sink speakers",
  ];
}

export async function startPulseServer(modules) {
  const folder = await mkdtemp(join(tmpdir(), "kestova-e2e-pulse-"));
  const runtime = join(folder, "runtime");
  await mkdir(runtime);
  const socket = join(runtime, "native");
  const script = join(folder, "server.pa");
  const lines = modules ?? defaultModules(folder);
  await writeFile(script, [...lines, `load-module module-native-protocol-unix auth-anonymous=1 socket=${socket}`, ""].join("\n"));
  const daemon = spawn(
    "pulseaudio",
    ["-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "--use-pid-file=no", "--realtime=no", `--file=${script}`],
    { env: { ...process.env, HOME: folder, XDG_RUNTIME_DIR: runtime, PULSE_RUNTIME_PATH: runtime, PULSE_SERVER: "" }, stdio: "ignore" },
  );
  const env = { PULSE_SERVER: `unix:${socket}` };
  const stoppers = [() => daemon.kill("SIGKILL")];
  const pactl = async (...args) => (await run("pactl", args, { env: { ...process.env, ...env } })).stdout;
  const server = {
    env,
    folder,
    /** Runs pactl against this daemon; resolves with its output. */
    pactl,
    /** Plays a WAV file into a sink; resolves when it has been played. */
    play: (file, sink = "speakers") => run("paplay", [`--device=${sink}`, file], { env: { ...process.env, ...env } }),
    /** Plays a sine of `hz` into `sink` until the server stops; answers a function that stops it sooner. */
    playTone(sink, hz) {
      const sox = spawn("sox", ["-V1", "-n", "-r", "48000", "-c", "2", "-b", "16", "-e", "signed", "-t", "raw", "-", "synth", "3600", "sine", String(hz), "vol", "0.5"], {
        stdio: ["ignore", "pipe", "ignore"],
      });
      const pacat = spawn("pacat", ["--playback", `--device=${sink}`, "--format=s16le", "--rate=48000", "--channels=2", "--latency-msec=50"], {
        env: { ...process.env, ...env },
        stdio: ["pipe", "ignore", "ignore"],
      });
      sox.stdout.pipe(pacat.stdin);
      pacat.stdin.on("error", () => {});
      const stopTone = () => {
        sox.kill("SIGKILL");
        pacat.kill("SIGKILL");
      };
      stoppers.push(stopTone);
      return stopTone;
    },
    /**
     * Records `source` (e.g. "speakers.monitor") as 16 kHz mono 16-bit samples; resolves once the
     * server records it, with a function that ends the recording and answers its samples.
     */
    async record(source) {
      const rows = async (what) => (await pactl("list", "short", what)).split("\n").map((row) => row.split("\t"));
      const [index] = (await rows("sources")).find((row) => row[1] === source);
      const recordingClients = async () => (await rows("source-outputs")).filter((row) => row[1] === index).map((row) => row[2]);
      const before = await recordingClients();
      const recorder = spawn("parec", [`--device=${source}`, "--format=s16le", "--rate=16000", "--channels=1", "--latency-msec=20"], {
        env: { ...process.env, ...env },
        stdio: ["ignore", "pipe", "ignore"],
      });
      const chunks = [];
      recorder.stdout.on("data", (chunk) => chunks.push(chunk));
      const ended = new Promise((resolve) => recorder.stdout.on("close", resolve));
      stoppers.push(() => recorder.kill("SIGKILL"));
      // The server delivers what it records once the stream runs, a moment after it is made.
      await waitFor(async () => chunks.length > 0 && (await recordingClients()).some((client) => !before.includes(client)), {
        what: `the recording of ${source}`,
      });
      return async () => {
        recorder.kill("SIGTERM");
        await ended;
        const bytes = new Uint8Array(Buffer.concat(chunks));
        return new Int16Array(bytes.buffer, 0, Math.floor(bytes.length / 2));
      };
    },
    async stop() {
      for (const stop of stoppers.splice(0).reverse()) stop();
      await rm(folder, { recursive: true, force: true });
    },
  };
  try {
    await waitFor(() => pactl("info").then(() => true), { timeoutMs: 20000, what: "the PulseAudio daemon" });
  } catch (error) {
    await server.stop();
    throw error;
  }
  if (!modules) {
    const feeder = spawn("sh", ["-c", `exec sox -V1 -n -r 48000 -c 1 -b 16 -e signed -t raw - synth 600 sine 440 vol 0.3 > '${join(folder, "mic.fifo")}'`], {
      stdio: "ignore",
    });
    stoppers.push(() => feeder.kill("SIGKILL"));
  }
  return server;
}
