// Starts the real program in a temporary home under the current X display, with the web
// view's remote debugging on a free port, and connects puppeteer-core to it. The program may
// also be started through a script that starts it (scripts/run.sh); the script, the program and
// whatever the script started share one process group, which `stop()` ends.
import { spawn } from "node:child_process";
import { mkdtemp, rm, mkdir } from "node:fs/promises";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import puppeteer from "puppeteer-core";

const repoRoot = resolve(import.meta.dirname, "..", "..");
export const programPath = process.env.KESTOVA_PROGRAM ?? join(repoRoot, "build", "kestova-penvale");
export const appOrigin = "kestova-app://localhost";

export function freePort() {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolvePort(port));
    });
  });
}

export async function waitFor(probe, { timeoutMs = 30000, intervalMs = 100, what = "condition" } = {}) {
  const deadline = Date.now() + timeoutMs;
  let lastError;
  while (Date.now() < deadline) {
    try {
      const value = await probe();
      if (value) return value;
    } catch (error) {
      lastError = error;
    }
    await new Promise((r) => setTimeout(r, intervalMs));
  }
  throw new Error(`timed out waiting for ${what}${lastError ? `: ${lastError.message}` : ""}`);
}

export class Program {
  constructor(child, browser, home, port, env) {
    this.child = child;
    this.browser = browser;
    this.home = home;
    this.port = port;
    /** The environment the program runs in: a later start with it hands over to this one. */
    this.env = env;
    this.stdout = "";
    this.stderr = "";
    this.exit = new Promise((resolveExit) => child.once("exit", (code, signal) => resolveExit({ code, signal })));
    child.stdout.on("data", (chunk) => (this.stdout += chunk));
    child.stderr.on("data", (chunk) => (this.stderr += chunk));
  }

  get pid() {
    return this.child.pid;
  }

  /** The page of a window: "main" or "recording-float". */
  async page(label) {
    const matches = (url) =>
      label === "recording-float" ? url.includes("window=recording-float") : url.startsWith(appOrigin) && !url.includes("window=");
    const target = await this.browser.waitForTarget((t) => t.type() === "page" && matches(t.url()), { timeout: 30000 });
    return target.page();
  }

  /** Waits until the interface has replaced the boot loader in that window. */
  async ready(label) {
    const page = await this.page(label);
    await page.waitForFunction(() => !document.querySelector("[data-testid=boot-loader]") && window.kestovaShell, {
      timeout: 30000,
    });
    return page;
  }

  /**
   * Connects again once the program has started itself anew in this process (a relaunch). The
   * old start answers on the same debugging port until it ends, which also closes this
   * connection: only after that is an answer on the port the new start's.
   */
  async reconnect() {
    await waitFor(() => !this.browser.connected, { what: "the old start to close its debugging connection" });
    const browserURL = `http://127.0.0.1:${this.port}`;
    await waitFor(async () => (await fetch(`${browserURL}/json/version`)).ok, { what: "the relaunched program's debugging port" });
    this.browser = await puppeteer.connect({ browserURL, defaultViewport: null });
  }

  async stop() {
    if (this.browser.connected) await this.browser.disconnect();
    if (this.child.exitCode === null && this.child.signalCode === null) {
      this.signalGroup("SIGTERM");
      const timer = setTimeout(() => this.signalGroup("SIGKILL"), 5000);
      await this.exit;
      clearTimeout(timer);
    }
    // A web view process may still be writing into the home for a moment: the removal tries again.
    await rm(this.home, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  }

  signalGroup(signal) {
    try {
      process.kill(-this.child.pid, signal);
    } catch (error) {
      if (error.code !== "ESRCH") throw error;
    }
  }
}

/**
 * `command`: what to run instead of the program itself (it must start the program with this
 * environment); `args`: the program's arguments. Each program gets its own runtime folder, so
 * it is the single running instance of its test whatever else runs on the machine.
 */
export async function startProgram({ env = {}, command = programPath, args = [] } = {}) {
  if (!process.env.DISPLAY) throw new Error("no X display: run the end-to-end suites through scripts/with-display.sh");
  const home = await mkdtemp(join(tmpdir(), "kestova-e2e-"));
  for (const dir of ["data", "state", "config", "Downloads"]) await mkdir(join(home, dir), { recursive: true });
  await mkdir(join(home, "runtime"), { mode: 0o700 });
  const port = await freePort();
  const programEnv = {
    ...process.env,
    HOME: home,
    XDG_DATA_HOME: join(home, "data"),
    XDG_STATE_HOME: join(home, "state"),
    XDG_CONFIG_HOME: join(home, "config"),
    XDG_DOWNLOAD_DIR: join(home, "Downloads"),
    XDG_RUNTIME_DIR: join(home, "runtime"),
    QTWEBENGINE_DISABLE_SANDBOX: "1",
    QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}`,
    // The page hands the suites its handles (`window.kestovaCapture`, …) only under this switch.
    KESTOVA_TEST_HANDLES: "1",
    ...env,
  };
  const child = spawn(command, args, {
    env: programEnv,
    stdio: ["ignore", "pipe", "pipe"],
    detached: true,
  });
  const browserURL = `http://127.0.0.1:${port}`;
  try {
    await waitFor(
      async () => {
        if (child.exitCode !== null) throw new Error(`program exited with ${child.exitCode}`);
        return (await fetch(`${browserURL}/json/version`)).ok;
      },
      { what: "the program's remote debugging port" },
    );
    const browser = await puppeteer.connect({ browserURL, defaultViewport: null });
    return new Program(child, browser, home, port, programEnv);
  } catch (error) {
    process.kill(-child.pid, "SIGKILL");
    await rm(home, { recursive: true, force: true });
    throw error;
  }
}

/**
 * A program on the folders kept in `kept` (HOME, XDG_*): the first start fills `kept` with its
 * own, a later start with the same object runs on what the earlier one stored. The caller
 * removes `kept.HOME` at the end: stop() removes the home its own start made, which only the
 * first start used.
 */
export async function startProgramOnKeptFolders(env, kept) {
  const program = await startProgram({ env: { ...env, ...kept } });
  for (const key of ["HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_DOWNLOAD_DIR", "XDG_RUNTIME_DIR"]) {
    kept[key] = program.env[key];
  }
  return program;
}

/**
 * A program that can be quit and started again over the same stored data: `env` names its
 * folders (HOME, XDG_*). `main` is the first start's main page; `restart()` quits, starts again
 * and answers the new main page.
 */
export async function startRestartableProgram(env) {
  let program = await startProgram({ env });
  return {
    main: await program.ready("main"),
    async restart() {
      const page = await program.ready("main");
      page.evaluate(() => window.kestovaShell.invoke("quit_app_completely")).catch(() => {});
      await program.exit;
      await program.stop();
      program = await startProgram({ env });
      return program.ready("main");
    },
    stop: () => program.stop(),
  };
}
