// A private PulseAudio daemon for one suite: a null sink "speakers" as the default output and a
// pipe source "mic" as the default input, fed a 440 Hz tone by sox for as long as it runs.
// `env` points a program at it; `stop()` ends the daemon and the feeder and removes the folder.
import { spawn, execFile } from "node:child_process";
import { mkdtemp, rm, writeFile, mkdir } from "node:fs/promises";
import { existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { waitFor } from "./program.mjs";

const run = promisify(execFile);

export async function startPulseServer() {
  const folder = await mkdtemp(join(tmpdir(), "kestova-e2e-pulse-"));
  const runtime = join(folder, "runtime");
  await mkdir(runtime);
  const socket = join(runtime, "native");
  const fifo = join(folder, "mic.fifo");
  await writeFile(
    join(folder, "server.pa"),
    [
      `load-module module-null-sink sink_name=speakers rate=48000 sink_properties="device.description='Speakers'"`,
      `load-module module-pipe-source source_name=mic file=${fifo} format=s16le rate=48000 channels=1`,
      "set-default-sink speakers",
      "set-default-source mic",
      `load-module module-native-protocol-unix auth-anonymous=1 socket=${socket}`,
      "",
    ].join("\n"),
  );
  const daemon = spawn(
    "pulseaudio",
    ["-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--realtime=no", `--file=${join(folder, "server.pa")}`],
    { env: { ...process.env, HOME: folder, XDG_RUNTIME_DIR: runtime, PULSE_RUNTIME_PATH: runtime }, stdio: "ignore" },
  );
  const env = { PULSE_SERVER: `unix:${socket}` };
  await waitFor(() => existsSync(socket), { timeoutMs: 20000, what: "the PulseAudio daemon" });
  const feeder = spawn("sh", ["-c", `exec sox -V1 -n -r 48000 -c 1 -b 16 -e signed -t raw - synth 600 sine 440 vol 0.3 > '${fifo}'`], {
    stdio: "ignore",
  });
  return {
    env,
    folder,
    /** Runs pactl against this daemon. */
    pactl: async (...args) => (await run("pactl", args, { env: { ...process.env, ...env } })).stdout,
    /** Plays a WAV file into a sink; resolves when it has been played. */
    play: (file, sink = "speakers") => run("paplay", [`--device=${sink}`, file], { env: { ...process.env, ...env } }),
    async stop() {
      feeder.kill("SIGKILL");
      daemon.kill("SIGKILL");
      await rm(folder, { recursive: true, force: true });
    },
  };
}
