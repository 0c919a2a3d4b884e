#include "webview_permissions/webview_permissions.h"

namespace kestova::webview_permissions {

// The handler arrives with the permissions module; until then the web view asks as it does
// by default.
void install_permission_handler(AppContext&, std::string_view) {}

}  // namespace kestova::webview_permissions
