// Resident memory and CPU time of another process, from /proc.
#pragma once

namespace kestova::bench {

struct ProcStats {
  double rss_mib = 0;       // VmRSS
  double peak_rss_mib = 0;  // VmHWM
  double cpu_seconds = 0;   // user + system
};

[[nodiscard]] ProcStats proc_stats(int pid);

}  // namespace kestova::bench
