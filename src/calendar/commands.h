#pragma once
#include "lib/command_table.h"

namespace kestova::calendar {

// fetch_calendar_feed (a task command: its wait for the network runs on the task pool).
void bind_commands(CommandRegistry& registry);

}  // namespace kestova::calendar
