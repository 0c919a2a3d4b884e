#pragma once
#include "lib/command_table.h"

namespace kestova::kestova_api {

// kestova_api_request (a task command: any number run at once on the task pool) and
// upload_cos_object.
void bind_commands(CommandRegistry& registry);

}  // namespace kestova::kestova_api
