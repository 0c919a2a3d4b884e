#pragma once
#include <expected>
#include <string>

namespace kestova::deep_links {

// Registers the "kestova" URL scheme for the current user: the program's desktop entry under
// $XDG_DATA_HOME/applications, named in $XDG_CONFIG_HOME/mimeapps.list as the default handler
// of x-scheme-handler/kestova. Files that already say so are left untouched.
std::expected<void, std::string> register_url_scheme();

}  // namespace kestova::deep_links
