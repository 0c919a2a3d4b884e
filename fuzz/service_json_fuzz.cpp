// JSON from clients: any bytes are refused or parsed, never deeper than the limit, and what
// is accepted survives a round trip unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/json.hpp"

namespace {

int depth_of(const kestova::json& value) {
  int deepest = 0;
  if (value.is_structured())
    for (const auto& item : value) deepest = std::max(deepest, depth_of(item));
  return value.is_structured() ? deepest + 1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr int kDepth = 8;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = kestova::parse_untrusted_json(text, kDepth);
  if (!parsed) return 0;
  if (depth_of(*parsed) > kDepth) std::abort();
  const auto again = kestova::parse_untrusted_json(parsed->dump(), kDepth);
  if (!again || *again != *parsed) std::abort();
  return 0;
}
