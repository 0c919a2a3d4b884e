#pragma once
// Which pages are the application's own: only they get the microphone from the core.
#include <string_view>

namespace kestova::webview_permissions {

// A URL (or origin) that parses and whose host is "localhost" (where the shell serves the app's
// own pages) or the loopback address "127.0.0.1", whatever the scheme and port.
[[nodiscard]] bool is_app_page(std::string_view url);

}  // namespace kestova::webview_permissions
