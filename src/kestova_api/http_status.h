#pragma once
#include <string_view>

namespace kestova::kestova_api {

// The standard reason phrase of an HTTP status code ("Forbidden" for 403), or
// "<unknown status code>" for a code that has none.
[[nodiscard]] std::string_view reason_phrase(long status);

}  // namespace kestova::kestova_api
