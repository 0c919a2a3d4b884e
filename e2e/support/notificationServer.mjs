// A private session bus with a stand-in for the desktop's notification service
// (notification_server.py): `env` points a program at the bus, `notifications()` lists what was
// shown, `press(id, action)` presses a button, `stop()` ends both.
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";
import { join } from "node:path";
import { waitFor } from "./program.mjs";

function firstLine(child) {
  return new Promise((resolve, reject) => {
    const lines = createInterface({ input: child.stdout });
    lines.once("line", resolve);
    child.once("exit", (code) => reject(new Error(`${child.spawnfile} ended with ${code} before it was ready`)));
  });
}

export async function startNotificationServer() {
  const bus = spawn("dbus-daemon", ["--session", "--nofork", "--print-address=1"], { stdio: ["ignore", "pipe", "ignore"] });
  const address = (await firstLine(bus)).trim();
  const env = { DBUS_SESSION_BUS_ADDRESS: address };
  const server = spawn("/usr/bin/python3", [join(import.meta.dirname, "notification_server.py")], {
    env: { ...process.env, ...env },
    stdio: ["pipe", "pipe", "inherit"],
  });
  const shown = [];
  const lines = createInterface({ input: server.stdout });
  const ready = new Promise((resolve) => {
    lines.on("line", (line) => {
      if (line === "ready") resolve();
      else shown.push(JSON.parse(line));
    });
  });
  await ready;
  return {
    env,
    notifications: () => [...shown],
    waitForNotification: (what) => waitFor(() => shown.at(-1) ?? null, { what: what ?? "a desktop notification" }),
    press(id, action) {
      server.stdin.write(`invoke ${id} ${action}\n`);
    },
    async stop() {
      server.kill("SIGKILL");
      bus.kill("SIGKILL");
    },
  };
}
