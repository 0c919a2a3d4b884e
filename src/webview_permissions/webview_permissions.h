#pragma once
#include <string_view>

#include "lib/app_context.h"

namespace kestova::webview_permissions {

// Installs the web view's permission handler of the window `label`.
void install_permission_handler(AppContext& app, std::string_view label);

}  // namespace kestova::webview_permissions
