/*
 * Parses client text under a nesting limit and turns both kinds of failure into error values.
 */
#include "common/json.hpp"

namespace kestova {
namespace {

struct TooDeep {};

}  // namespace

std::expected<json, JsonError> parse_untrusted_json(std::string_view text, int max_depth) {
  auto limit_depth = [max_depth](int depth, json::parse_event_t event, json&) {
    const bool opens = event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
    // The outermost value is at depth 0: with max_depth 1, "[1]" passes and "[[1]]" throws.
    // Returning false would merely discard the value and parse on.
    if (opens && depth >= max_depth) throw TooDeep{};
    return true;
  };
  try {
    return json::parse(text, limit_depth);
  } catch (const TooDeep&) {
    return std::unexpected(JsonError::too_deep);
  } catch (const json::exception&) {
    return std::unexpected(JsonError::malformed);
  }
}

}  // namespace kestova
