/*
 * Sends the deep links among a later start's arguments to the pages as one event, logs all
 * arguments to standard error and restores the main window. The same test, is_deep_link, picks
 * what is emitted and what is redacted, so the two cannot disagree about what a link is. The pages
 * get the links in full; only the log copy is cut.
 */
#include "deep_links/hand_over.h"

#include <iostream>

#include "common/ascii.h"
#include "lib/identity.h"
#include "window_lifecycle/window_procedures.h"

namespace kestova::deep_links {

namespace {

bool is_deep_link(std::string_view argument) {
  // The size test makes the index valid, and the colon keeps a word that merely begins with the
  // scheme from passing.
  return argument.size() > identity::kUrlScheme.size() && argument[identity::kUrlScheme.size()] == ':' &&
         ascii::starts_with_ignoring_case(argument, identity::kUrlScheme);
}

}  // namespace

std::vector<std::string> deep_links_among(std::span<const std::string> arguments) {
  std::vector<std::string> links;
  for (const std::string& argument : arguments) {
    if (is_deep_link(argument)) links.push_back(argument);
  }
  return links;
}

std::string loggable_argument(std::string_view argument) {
  if (!is_deep_link(argument)) return std::string(argument);
  const std::size_t cut = argument.find_first_of("?#");
  if (cut == std::string_view::npos) return std::string(argument);
  // Keeps the first '?' or '#' as a sign that something followed: "kestova:x?a=1#b" becomes
  // "kestova:x?[redacted]".
  return std::string(argument.substr(0, cut + 1)) + "[redacted]";
}

std::string list_notation(std::span<const std::string> arguments) {
  std::string out = "[";
  for (const std::string& argument : arguments) {
    // Anything beyond the opening bracket means an item was already written, so a separator is
    // due.
    if (out.size() > 1) out += ", ";
    out += '"';
    for (char c : argument) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  out += ']';
  return out;
}

void hand_over(AppContext& app, std::span<const std::string> arguments) {
  if (auto links = deep_links_among(arguments); !links.empty()) app.shell.emit_event(kNewUrlEvent, Json(links));
  std::vector<std::string> loggable;
  for (const std::string& argument : arguments) loggable.push_back(loggable_argument(argument));
  std::cerr << "[deep-link] single-instance argv: " << list_notation(loggable) << '\n';
  // The hand-over has nobody to report to: a window that cannot come back stays as it is.
  (void)window_lifecycle::restore_main_window(app);
}

}  // namespace kestova::deep_links
