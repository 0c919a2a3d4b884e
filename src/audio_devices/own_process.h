#pragma once
// Whether a process is this program or one that it started (the web view's helper processes
// capture the microphone on the program's behalf). The Linux implementation reads /proc.
#include <cstdint>

namespace kestova::audio_devices {

[[nodiscard]] bool is_this_program(std::int64_t process_id);

}  // namespace kestova::audio_devices
