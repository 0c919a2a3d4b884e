#pragma once
// JSON argument types of the command table.
#include "lib/command.h"

namespace kestova::arg {

extern const ArgType kString;
extern const ArgType kBoolean;
extern const ArgType kUnsignedInteger;
extern const ArgType kObject;
// An array of note-export records {"file_name": string, "markdown": string}.
extern const ArgType kNoteExportRecords;
// The request record of kestova_api_request.
extern const ArgType kApiRequest;

// Checks `args` against `spec`; returns the argument-error text for the first problem,
// naming the key and the command.
[[nodiscard]] std::optional<std::string> check_arguments(const CommandSpec& spec, const Json& args);

}  // namespace kestova::arg
