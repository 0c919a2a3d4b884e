#pragma once
// The fixed command surface of the core, registered once at start-up.
#include <map>
#include <span>
#include <string>

#include "lib/command.h"

namespace kestova {

// Every command the core answers, in table order. Which pages may invoke them is the permission
// manifest's to say (lib/permission_manifest.h).
[[nodiscard]] std::span<const CommandSpec> command_specs();

// Command specs bound to their bodies. A command whose body has not been bound answers
// "Not available yet: {command}".
class CommandRegistry final {
 public:
  CommandRegistry();

  // Binds the body of a command of the table; binding an unknown name is a programming error
  // and throws std::logic_error.
  void bind(std::string_view name, CommandBody body);

  struct Entry {
    const CommandSpec* spec;
    CommandBody body;
  };
  [[nodiscard]] const Entry* find(std::string_view name) const;

 private:
  std::map<std::string, Entry, std::less<>> entries_;
};

// Binds every command body the core has; the program and kestova-cmd both call this.
void bind_command_bodies(CommandRegistry& registry);

}  // namespace kestova
