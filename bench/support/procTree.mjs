// CPU per thread and memory per process of a program's process group, read from /proc: each
// process is named by its role (the core, Chromium's renderer, GPU process and utility services)
// and each thread by its name with the number of a pool thread dropped ("llvmpipe-3" → "llvmpipe").
import { readFileSync, readdirSync } from "node:fs";

const ticksPerSecond = 100;

function read(path) {
  try {
    return readFileSync(path, "utf8");
  } catch {
    return null; // the process or thread ended while being read
  }
}

/** The fields of a stat line after the command name: [state, ppid, pgrp, …]. */
function statFields(text) {
  return text.slice(text.lastIndexOf(")") + 2).split(" ");
}

/** The role of a process from its command line: "core", "zygote", "gpu-process", "audio", "video_capture", … */
export function processRole(cmdline, isRoot) {
  if (isRoot) return "core";
  const args = cmdline.split("\0");
  const type = args.find((arg) => arg.startsWith("--type="))?.slice(7);
  if (!type) return args[0].split("/").at(-1) || "other";
  if (type !== "utility") return type;
  const service = args.find((arg) => arg.startsWith("--utility-sub-type="))?.slice(19) ?? "utility";
  return service.replace(/\.mojom\..*$/, "");
}

export function threadGroup(name) {
  return name.replace(/[-:_]?\d+$/, "").trim() || name;
}

/** The processes whose process group is `groupId`, with their threads' CPU ticks and their memory. */
export function groupSnapshot(groupId) {
  const processes = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    const stat = read(`/proc/${entry}/stat`);
    if (!stat || Number(statFields(stat)[2]) !== groupId) continue;
    const cmdline = read(`/proc/${entry}/cmdline`) ?? "";
    if (!cmdline) continue;
    const rollup = read(`/proc/${entry}/smaps_rollup`) ?? "";
    const kb = (label) => Number(new RegExp(`^${label}:\\s+(\\d+)`, "m").exec(rollup)?.[1] ?? 0);
    const threads = new Map();
    let tasks = [];
    try {
      tasks = readdirSync(`/proc/${entry}/task`);
    } catch {
      continue;
    }
    for (const task of tasks) {
      const taskStat = read(`/proc/${entry}/task/${task}/stat`);
      const name = read(`/proc/${entry}/task/${task}/comm`)?.trim();
      if (!taskStat || !name) continue;
      const fields = statFields(taskStat);
      const group = threadGroup(name);
      threads.set(group, (threads.get(group) ?? 0) + Number(fields[11]) + Number(fields[12]));
    }
    processes.push({
      pid: Number(entry),
      ppid: Number(statFields(stat)[1]),
      role: processRole(cmdline, Number(entry) === groupId),
      rssKb: kb("Rss"),
      ussKb: kb("Private_Clean") + kb("Private_Dirty"),
      threads,
    });
  }
  // Renderers are forked from a zygote and keep its command line.
  const zygotes = new Set(processes.filter((p) => p.role === "zygote").map((p) => p.pid));
  for (const process of processes) if (process.role === "zygote" && zygotes.has(process.ppid)) process.role = "renderer";
  return processes;
}

/** CPU seconds per "role/thread" between two snapshots (threads of ended processes drop out). */
export function cpuBetween(before, after) {
  const earlier = new Map(before.map((process) => [process.pid, process]));
  const seconds = new Map();
  for (const process of after) {
    for (const [thread, ticks] of process.threads) {
      const key = `${process.role}/${thread}`;
      const start = earlier.get(process.pid)?.threads.get(thread) ?? 0;
      seconds.set(key, (seconds.get(key) ?? 0) + (ticks - start) / ticksPerSecond);
    }
  }
  return seconds;
}

export function memoryOf(snapshot) {
  const byRole = new Map();
  for (const process of snapshot) {
    const role = byRole.get(process.role) ?? { rssKb: 0, ussKb: 0, count: 0 };
    role.rssKb += process.rssKb;
    role.ussKb += process.ussKb;
    role.count += 1;
    byRole.set(process.role, role);
  }
  const total = (field) => snapshot.reduce((sum, process) => sum + process[field], 0) / 1024;
  return { rssMb: total("rssKb"), ussMb: total("ussKb"), byRole };
}
