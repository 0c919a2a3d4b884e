// Reads the program's top-level windows from the X server (xdotool, xwininfo and xprop).
import { execFileSync } from "node:child_process";

function run(command, args) {
  return execFileSync(command, args, { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
}

function describe(id) {
  const info = run("xwininfo", ["-id", id]);
  const number = (label) => Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(info)?.[1]);
  const props = run("xprop", ["-id", id, "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE"]);
  return {
    id,
    x: number("Absolute upper-left X"),
    y: number("Absolute upper-left Y"),
    width: number("Width"),
    height: number("Height"),
    mapped: /Map State:\s+IsViewable/.test(info),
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
  return programWindows(pid).find((w) => !w.types.includes("_NET_WM_WINDOW_TYPE_UTILITY"));
}

export function floatWindow(pid) {
  return programWindows(pid).find((w) => w.types.includes("_NET_WM_WINDOW_TYPE_UTILITY"));
}

export function resizeWindow(id, width, height) {
  run("xdotool", ["windowsize", id, String(width), String(height)]);
}
