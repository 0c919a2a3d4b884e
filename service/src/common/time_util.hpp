// Wall-clock helpers: milliseconds since 1970 and ISO-8601 UTC texts.
#pragma once

#include <cstdint>
#include <string>

namespace kestova {

[[nodiscard]] std::int64_t now_ms();
[[nodiscard]] std::int64_t now_seconds();
[[nodiscard]] std::string iso_time(std::int64_t ms_since_epoch);
[[nodiscard]] inline std::string iso_now() { return iso_time(now_ms()); }

}  // namespace kestova
