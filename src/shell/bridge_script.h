#pragma once
#include <QWebEngineScript>
#include <string_view>

namespace kestova::shell {

// The script injected into every document of a window before the page's own scripts: the
// web channel client, the shell configuration and window.kestovaShell (app origin only).
[[nodiscard]] QWebEngineScript bridge_script(std::string_view window_label);

}  // namespace kestova::shell
