#include "kestova_api/support/command_harness.h"

#include <memory>

#include "lib/command_table.h"
#include "lib/identity.h"

namespace kestova::testing {

CommandHarness::CommandHarness() { bind_command_bodies(registry_); }

std::future<CommandOutcome> CommandHarness::start(std::string_view name, const Json& args) {
  static const Caller kMainPage{"main", std::string(identity::kAppOrigin)};
  auto promise = std::make_shared<std::promise<CommandOutcome>>();
  auto future = promise->get_future();
  dispatcher_.invoke(kMainPage, name, args,
                     [promise](CommandOutcome outcome) { promise->set_value(std::move(outcome)); });
  return future;
}

}  // namespace kestova::testing
