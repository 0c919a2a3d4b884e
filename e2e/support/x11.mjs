// Reads the program's top-level windows from the X server (xdotool, xwininfo and xprop), and
// acts on them as a user, a window manager or a tray host would.
import { execFileSync, spawn } from "node:child_process";
import { join } from "node:path";

function run(command, args) {
  return execFileSync(command, args, { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
}

function describe(id) {
  const info = run("xwininfo", ["-id", id, "-children", "-stats"]);
  const number = (label) => Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(info)?.[1]);
  const props = run("xprop", ["-id", id, "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE"]);
  return {
    id,
    x: number("Absolute upper-left X"),
    y: number("Absolute upper-left Y"),
    width: number("Width"),
    height: number("Height"),
    depth: number("Depth"),
    mapped: /Map State:\s+IsViewable/.test(info),
    // Placed by the program itself, past any window manager (pop-up menus).
    overrideRedirect: /Override Redirect State:\s+yes/.test(info),
    // Embedded in another client's window (a tray icon docked in the tray host).
    embedded: !/Parent window id: \S+ \(the root window\)/.test(info),
    types: /_NET_WM_WINDOW_TYPE\(ATOM\) = (.*)/.exec(props)?.[1]?.split(", ") ?? [],
    states: /_NET_WM_STATE\(ATOM\) = (.*)/.exec(props)?.[1]?.split(", ") ?? [],
  };
}

/** The program's windows that carry a window type (Qt's helper windows carry none). */
export function programWindows(pid) {
  let ids = [];
  try {
    ids = run("xdotool", ["search", "--all", "--pid", String(pid)]).split("\n").filter(Boolean);
  } catch {
    return [];
  }
  return ids.map(describe).filter((w) => w.types.length > 0);
}

export function mainWindow(pid) {
  return programWindows(pid).find(
    (w) => !w.embedded && !w.overrideRedirect && !w.types.includes("_NET_WM_WINDOW_TYPE_UTILITY"),
  );
}

/** The program's shown top-level window whose title is exactly `title`. */
export function windowTitled(pid, title) {
  let ids = [];
  try {
    ids = run("xdotool", ["search", "--all", "--pid", String(pid), "--name", `^${title}$`]).split("\n").filter(Boolean);
  } catch {
    return undefined;
  }
  return ids.map(describe).find((w) => w.types.length > 0 && w.mapped);
}

export function floatWindow(pid) {
  return programWindows(pid).find((w) => w.types.includes("_NET_WM_WINDOW_TYPE_UTILITY"));
}

export function resizeWindow(id, width, height) {
  run("xdotool", ["windowsize", id, String(width), String(height)]);
}

/** The program's tray icon, once a tray host has docked it. */
export function trayIconWindow(pid) {
  return programWindows(pid).find((w) => w.embedded && w.mapped);
}

/** The program's open pop-up menu (the tray icon's context menu). */
export function popupMenuWindow(pid) {
  return programWindows(pid).find((w) => w.mapped && w.overrideRedirect);
}

/** Moves the pointer to (x, y) on the screen and clicks `button` (1 left, 3 right). */
export function clickAt(x, y, button = 1) {
  run("xdotool", ["mousemove", "--sync", String(Math.round(x)), String(Math.round(y)), "click", String(button)]);
}

const requests = join(import.meta.dirname, "x11_requests.py");

/** Asks a window to close the way a window manager does (ICCCM WM_DELETE_WINDOW). */
export function requestClose(id) {
  run("/usr/bin/python3", [requests, "close", String(id)]);
}

/** The window that has the keyboard focus, as a decimal id ("1" is the pointer root). */
export function inputFocus() {
  return run("/usr/bin/python3", [requests, "focus"]).trim();
}

/** Saves a picture of the whole screen. */
export function screenshot(path) {
  run("import", ["-window", "root", path]);
}

/** The colour of one pixel of a picture, as ImageMagick writes it ("srgb(229,72,77)"). */
export function pixelAt(path, x, y) {
  return run("convert", [path, "-format", `%[pixel:p{${Math.round(x)},${Math.round(y)}}]`, "info:"]).trim();
}

/**
 * Starts a system-tray host (trayer, docked at the top right) for the tray icons of programs
 * started after it; `stop()` ends it.
 */
export async function startTrayHost() {
  const child = spawn("trayer", ["--edge", "top", "--align", "right", "--widthtype", "request", "--height", "32"], {
    stdio: ["ignore", "ignore", "pipe"],
  });
  let stderr = "";
  child.stderr.on("data", (chunk) => (stderr = (stderr + chunk).slice(-2000)));
  const exited = new Promise((resolveExit) => child.once("exit", resolveExit));
  const deadline = Date.now() + 10000;
  while (!run("xwininfo", ["-root", "-tree"]).includes('("panel" "trayer")')) {
    if (child.exitCode !== null || Date.now() > deadline) {
      child.kill("SIGKILL");
      throw new Error(`the tray host did not start (exit ${child.exitCode}, on ${process.env.DISPLAY}): ${stderr.trim()}`);
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  return {
    async stop() {
      if (child.exitCode === null && child.signalCode === null) child.kill("SIGTERM");
      await exited;
    },
  };
}
