#include "lib/dispatcher.h"

#include "lib/text.h"

#include "lib/arg_types.h"
#include "lib/permission_manifest.h"

namespace kestova {
namespace {

CommandOutcome run_guarded(const CommandBody& body, const CommandCall& call, std::string_view name) {
  try {
    return body(call);
  } catch (const std::exception& e) {
    return std::unexpected(text::concat("Command ", name, " failed: ", e.what()));
  }
}

}  // namespace

void Dispatcher::invoke(const Caller& caller, std::string_view name, const Json& args, Reply reply) {
  const CommandRegistry::Entry* entry = registry_.find(name);
  if (!manifest::capability_applies(caller)) {
    reply(std::unexpected(text::concat("Command ", name, " not allowed for this page")));
    return;
  }
  if (entry == nullptr) {
    reply(std::unexpected(text::concat("Command ", name, " not found")));
    return;
  }
  if (!manifest::command_granted(caller, name)) {
    reply(std::unexpected(text::concat("Command ", name, " not allowed for this page")));
    return;
  }
  if (auto problem = arg::check_arguments(*entry->spec, args)) {
    reply(std::unexpected(*problem));
    return;
  }
  Json checked_args = args.is_object() ? args : Json::object();
  if (entry->spec->mode == RunMode::Inline) {
    reply(run_guarded(entry->body, CommandCall{app_, caller, checked_args}, name));
    return;
  }
  pool_.post([this, entry, caller, checked_args = std::move(checked_args), reply = std::move(reply)] {
    reply(run_guarded(entry->body, CommandCall{app_, caller, checked_args}, entry->spec->name));
  });
}

}  // namespace kestova
