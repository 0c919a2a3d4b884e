#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "audio_devices/own_process.h"

namespace kestova::audio_devices {
namespace {

// The parent of `process_id` from /proc/PID/stat; 0 when it cannot be read. The command name
// in brackets may hold spaces and brackets itself, so the fields are read after its last ')'.
std::int64_t parent_of(std::int64_t process_id) {
  std::ifstream stat("/proc/" + std::to_string(process_id) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  const auto close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(line.substr(close + 1));
  std::string state;
  std::int64_t parent = 0;
  if (!(fields >> state >> parent)) return 0;
  return parent;
}

}  // namespace

bool is_this_program(std::int64_t process_id) {
  const std::int64_t self = getpid();
  // A chain of parents ends at 1 (or 0 for a process that is gone); the bound keeps a chain
  // that changes under the walk from looping.
  for (int depth = 0; depth < 64 && process_id > 1; ++depth) {
    if (process_id == self) return true;
    process_id = parent_of(process_id);
  }
  return false;
}

}  // namespace kestova::audio_devices
