// The service's JSON value type: request and response bodies, and the JSON held in
// database columns; and the one parser for JSON that comes from outside.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <expected>
#include <string_view>

namespace kestova {

using json = nlohmann::json;

enum class JsonError { malformed, too_deep };

// Deeper than any request or message the service takes; a body of "[[[[…" stops here
// instead of building millions of nested values.
inline constexpr int kMaxJsonDepth = 32;

// Parses text from a client; stops at the first value nested deeper than max_depth.
[[nodiscard]] std::expected<json, JsonError> parse_untrusted_json(std::string_view text, int max_depth = kMaxJsonDepth);

}  // namespace kestova
