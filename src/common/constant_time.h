#pragma once
// Comparison of secrets (sign-in states) whose running time does not depend on where the two
// texts first differ. Only the lengths leak.
#include <cstddef>
#include <string_view>

namespace kestova {

[[nodiscard]] inline bool equal_constant_time(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  volatile unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    difference = difference | static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return difference == 0;
}

}  // namespace kestova
