#pragma once
// What the running instance does with the arguments of a later start: deep links go to the
// pages, the arguments are logged, and the main window comes back.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/app_context.h"

namespace kestova::deep_links {

// The event that carries newly opened deep links to the pages: a JSON array of URLs.
inline constexpr std::string_view kNewUrlEvent = "deep-link://new-url";

// The arguments that are deep links (URLs of the "kestova" scheme, in any letter case), in order.
[[nodiscard]] std::vector<std::string> deep_links_among(std::span<const std::string> arguments);

// The arguments as a list: each in double quotes with backslashes and quotes escaped,
// separated by ", ", inside square brackets.
[[nodiscard]] std::string list_notation(std::span<const std::string> arguments);

// The argument as it may be logged: a deep link's query and fragment carry sign-in codes and
// tokens, so they become "[redacted]" after their "?" or "#".
[[nodiscard]] std::string loggable_argument(std::string_view argument);

// Runs in the running instance, on the main thread, when a later start hands over.
void hand_over(AppContext& app, std::span<const std::string> arguments);

}  // namespace kestova::deep_links
