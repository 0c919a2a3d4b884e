#pragma once
// What a command is: its name, argument keys with their JSON types, how it runs, and its body.
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.h"

namespace kestova {

struct AppContext;

enum class RunMode { Inline, Task };

// A JSON type an argument must have. `check` returns what is wrong with `value`, if anything.
struct ArgType {
  std::string_view name;  // as it appears in argument-error texts, e.g. "a string"
  std::optional<std::string> (*check)(const Json& value);
};

struct ArgSpec {
  std::string_view key;
  ArgType type;
  bool may_be_absent = false;  // absent or null are both accepted
};

struct CommandSpec {
  std::string_view name;
  std::vector<ArgSpec> args;
  RunMode mode = RunMode::Inline;
};

// The window and page an invocation comes from.
struct Caller {
  std::string window;  // window label, e.g. "main"
  std::string origin;  // origin of the calling page, e.g. "kestova-app://localhost"
};

using CommandOutcome = std::expected<Json, std::string>;

struct CommandCall {
  AppContext& app;
  const Caller& caller;
  const Json& args;  // the checked argument object (always an object)
};

using CommandBody = std::function<CommandOutcome(const CommandCall&)>;

}  // namespace kestova
