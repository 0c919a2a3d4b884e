// Redaction (token keys, bearer credentials, URL user-info) must accept any bytes, and redacting
// its own output must change nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "diagnostics/redaction.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string once = kestova::diagnostics::redact_access_tokens(text);
  if (kestova::diagnostics::redact_access_tokens(once) != once) std::abort();
  return 0;
}
