#pragma once
// The user's choice of default applications: the "[Default Applications]" group of a
// mimeapps.list file (freedesktop.org MIME Applications Associations).
#include <string>
#include <string_view>

namespace kestova::deep_links {

// `list` with `desktop_file` as the default application for `mime_type`. The group and the
// line are added when missing, an earlier default for that type is replaced, and every
// other line stays as it was.
[[nodiscard]] std::string with_default_application(std::string_view list, std::string_view mime_type,
                                                   std::string_view desktop_file);

}  // namespace kestova::deep_links
