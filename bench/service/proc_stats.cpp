/*
 * Takes memory figures from /proc/PID/status and CPU ticks from /proc/PID/stat, and converts them
 * to MiB and seconds.
 */
#include "proc_stats.hpp"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace kestova::bench {

ProcStats proc_stats(int pid) {
  ProcStats out;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    std::istringstream in(line.substr(line.find(':') + 1));
    double kib = 0;
    in >> kib;
    // The kernel gives these in kB, so 2048 becomes 2 MiB; a line that is missing leaves the field
    // at 0.
    if (line.starts_with("VmRSS:")) out.rss_mib = kib / 1024;
    if (line.starts_with("VmHWM:")) out.peak_rss_mib = kib / 1024;
  }
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Field 2, the command name, may itself hold spaces and parentheses, so counting starts after
  // the last ")", at field 3.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stod(field);
    if (i == 15) {
      stime = std::stod(field);
      break;
    }
  }
  // At 100 ticks a second, 150 user and 50 system ticks give 2.0.
  out.cpu_seconds = (utime + stime) / double(::sysconf(_SC_CLK_TCK));
  return out;
}

}  // namespace kestova::bench
