#pragma once
// Who may do what: the permission sets of the program's commands, the one capability that
// grants them (and the shell operations) to the program's own pages in three windows, and
// the URL allow-list of the opener.
#include <span>
#include <string_view>

#include "lib/command.h"

namespace kestova::manifest {

struct PermissionSet {
  std::string_view name;
  std::span<const std::string_view> commands;
};

[[nodiscard]] std::span<const PermissionSet> permission_sets();

// The capability covers these windows, and only pages served by the program itself.
[[nodiscard]] bool capability_applies(const Caller& caller);

[[nodiscard]] bool command_granted(const Caller& caller, std::string_view command);

// Shell operations on windows and web views ("window.minimize", "webview.set_background_color", …),
// the process, the updater, deep links and the opener.
[[nodiscard]] bool operation_granted(const Caller& caller, std::string_view operation);

// Whether the opener may open `url` (allow-list patterns where '*' matches any rest).
[[nodiscard]] bool url_allowed(std::string_view url);

}  // namespace kestova::manifest
