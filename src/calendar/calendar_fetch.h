#pragma once
// Reads one iCalendar feed for the interface, which parses it: an https: address (a webcal:
// address is the same feed over https:), an http: address of this computer, or a local file
// (file: URL). The text must be a calendar and at most kMaxCalendarBytes. Addresses are
// secrets (they carry the feed's access key): they never appear in a log line or an error text.
//
// Thread rules: any thread; each call uses its own HTTP handle and shares nothing.
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace kestova::calendar {

inline constexpr std::size_t kMaxCalendarBytes = 8 * 1024 * 1024;

// The feed's text, or a sentence for the user saying why it could not be read.
[[nodiscard]] std::expected<std::string, std::string> fetch_calendar(std::string_view address);

}  // namespace kestova::calendar
