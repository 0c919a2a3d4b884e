#pragma once
#include <expected>
#include <string>

#include "lib/app_context.h"

namespace kestova::window_lifecycle {

// The tray icon with the tooltip "Kestova Penvale" and the menu "Open app" / "Quit completely".
std::expected<void, std::string> create_tray(AppContext& app);

}  // namespace kestova::window_lifecycle
