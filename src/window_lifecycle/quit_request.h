#pragma once
// Quitting from the tray or at the end of the desktop session. With no recording held the
// program ends at once. While one is held the pages are first told (kQuitRequestedEvent): the
// recording pauses, its last audio is saved and its meeting stays open on the service, then
// the page asks to quit (quit_app_completely). The program ends then, or once
// kQuitSettleLimit has passed, or on a second request. Main thread.
#include <chrono>
#include <string_view>

#include "lib/app_context.h"

namespace kestova::window_lifecycle {

inline constexpr std::string_view kQuitRequestedEvent = "app-quit-requested";
inline constexpr std::chrono::milliseconds kQuitSettleLimit{5000};

void request_quit(AppContext& app);

}  // namespace kestova::window_lifecycle
