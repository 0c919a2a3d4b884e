#include "calendar/commands.h"

#include "calendar/calendar_fetch.h"

namespace kestova::calendar {

void bind_commands(CommandRegistry& registry) {
  registry.bind("fetch_calendar_feed", [](const CommandCall& call) -> CommandOutcome {
    auto text = fetch_calendar(call.args.at("address").get<std::string>());
    if (!text) return std::unexpected(text.error());
    return Json{{"text", std::move(*text)}};
  });
}

}  // namespace kestova::calendar
