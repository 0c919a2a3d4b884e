// CPU time of a process, or of it and all its descendants, from /proc (user + system, seconds).
import { readFileSync, readdirSync } from "node:fs";

const ticksPerSecond = 100;

export function cpuSeconds(rootPid, { tree = false } = {}) {
  const stats = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      stats.set(Number(entry), { ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) });
    } catch {}
  }
  const pids = [rootPid];
  if (tree) for (let i = 0; i < pids.length; i++) for (const [pid, s] of stats) if (s.ppid === pids[i]) pids.push(pid);
  return pids.reduce((sum, pid) => sum + (stats.get(pid)?.ticks ?? 0), 0) / ticksPerSecond;
}
