// A private PulseAudio server for a suite: its own runtime folder and socket, modules from a
// script, `pactl` against it, and tones played into its sinks. `stop()` ends everything it started.
import { spawn, execFile } from "node:child_process";
import { mkdtemp, mkdir, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { waitFor } from "./program.mjs";

const run = promisify(execFile);

export class PulseServer {
  constructor(folder, daemon, socket) {
    this.folder = folder;
    this.daemon = daemon;
    this.address = `unix:${socket}`;
    this.players = [];
  }

  /** The environment a client of this server needs. */
  get env() {
    return { PULSE_SERVER: this.address };
  }

  async pactl(...args) {
    const { stdout } = await run("pactl", args, { env: { ...process.env, ...this.env } });
    return stdout.trim();
  }

  /** Plays a sine of `hz` into `sink` until stopped; returns the function that stops it. */
  playTone(sink, hz, seconds = 3600) {
    const sox = spawn("sox", ["-n", "-r", "48000", "-c", "2", "-b", "16", "-e", "signed", "-t", "raw", "-", "synth", String(seconds), "sine", String(hz), "vol", "0.5"], {
      stdio: ["ignore", "pipe", "ignore"],
    });
    const pacat = spawn("pacat", ["--playback", `--device=${sink}`, "--format=s16le", "--rate=48000", "--channels=2", "--latency-msec=50"], {
      env: { ...process.env, ...this.env },
      stdio: ["pipe", "ignore", "ignore"],
    });
    sox.stdout.pipe(pacat.stdin);
    pacat.stdin.on("error", () => {});
    const stop = () => {
      sox.kill("SIGKILL");
      pacat.kill("SIGKILL");
    };
    this.players.push(stop);
    return stop;
  }

  async stop() {
    for (const stop of this.players.splice(0)) stop();
    if (this.daemon.exitCode === null) {
      const ended = new Promise((resolve) => this.daemon.once("exit", resolve));
      this.daemon.kill("SIGKILL");
      await ended;
    }
    await rm(this.folder, { recursive: true, force: true });
  }
}

/** Starts pulseaudio with the `modules` lines (server.pa syntax) and waits until it answers. */
export async function startPulseServer(modules) {
  const folder = await mkdtemp(join(tmpdir(), "kestova-pulse-"));
  const runtime = join(folder, "runtime");
  await mkdir(runtime);
  await mkdir(join(folder, "home"));
  const socket = join(runtime, "native");
  const script = join(folder, "server.pa");
  await writeFile(script, [...modules, `load-module module-native-protocol-unix auth-anonymous=1 socket=${socket}`, ""].join("\n"));
  const daemon = spawn(
    "pulseaudio",
    ["-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "--use-pid-file=no", "--realtime=no", "--high-priority=no", `--file=${script}`],
    {
      env: { ...process.env, HOME: join(folder, "home"), XDG_RUNTIME_DIR: runtime, PULSE_RUNTIME_PATH: runtime, PULSE_SERVER: "" },
      stdio: "ignore",
    },
  );
  const server = new PulseServer(folder, daemon, socket);
  try {
    await waitFor(() => server.pactl("info").then(() => true), { timeoutMs: 20000, what: "pulseaudio" });
  } catch (error) {
    await server.stop();
    throw error;
  }
  return server;
}
