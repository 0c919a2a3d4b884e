/*
 * Decides whether a page may run a command or an updater operation, runs it, and passes the
 * outcome to the reply. Refusals are answered at once on the calling thread, while accepted work
 * runs there or on the pool, and a std::exception it throws becomes an error outcome. Queued tasks
 * copy their inputs but reach the dispatcher, registry and app by reference or pointer, so these
 * must outlive them.
 */
#include "lib/dispatcher.h"

#include "lib/text.h"

#include "deep_links/updater_operations.h"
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
  // Comes before the missing entry is reported, so an uncovered caller gets the same refusal
  // whether or not the name exists.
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
  // Bodies receive an object in every case: arguments of another kind that pass the check become
  // {}.
  Json checked_args = args.is_object() ? args : Json::object();
  if (entry->spec->mode == RunMode::Inline) {
    reply(run_guarded(entry->body, CommandCall{app_, caller, checked_args}, name));
    return;
  }
  // The task takes the name from the spec, because the view `name` may no longer be valid when a
  // worker runs it.
  pool_.post([this, entry, caller, checked_args = std::move(checked_args), reply = std::move(reply)] {
    reply(run_guarded(entry->body, CommandCall{app_, caller, checked_args}, entry->spec->name));
  });
}

void Dispatcher::run_updater_operation(const Caller& caller, std::string_view operation, const Json& args,
                                       Progress progress, Reply reply) {
  if (!deep_links::is_updater_operation(operation) || !manifest::operation_granted(caller, operation)) {
    reply(std::unexpected(text::concat(operation, " not allowed")));
    return;
  }
  pool_.post([this, op = std::string(operation), args, progress = std::move(progress), reply = std::move(reply)] {
    try {
      reply(deep_links::run_updater_operation(app_, op, args, progress));
    } catch (const std::exception& e) {
      reply(std::unexpected(text::concat(op, " failed: ", e.what())));
    }
  });
}

}  // namespace kestova
