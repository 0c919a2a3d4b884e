#pragma once
#include <string_view>

#include "lib/command_table.h"

namespace kestova::window_lifecycle {

// Which button of the offer's desktop notification was pressed: {action: "accept", "dismiss" or
// "default" (the notification itself)}.
inline constexpr std::string_view kOfferNotificationActionEvent = "offer-notification-action";

// set_desktop_recording_active, background/restore of the main window, hiding the float, a
// desktop notification that offers something (show_offer_notification), quitting.
void bind_commands(CommandRegistry& registry);

}  // namespace kestova::window_lifecycle
