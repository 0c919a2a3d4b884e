#pragma once
// Routes one invocation: permission check, lookup by exact name, argument check, then the
// body inline (on the calling thread) or on the task pool.
#include <functional>

#include "lib/command_table.h"
#include "lib/task_pool.h"

namespace kestova {

class Dispatcher final {
 public:
  // `reply` of a task command is called on a worker thread; the caller marshals it.
  using Reply = std::function<void(CommandOutcome)>;

  Dispatcher(const CommandRegistry& registry, AppContext& app, TaskPool& pool)
      : registry_(registry), app_(app), pool_(pool) {}

  void invoke(const Caller& caller, std::string_view name, const Json& args, Reply reply);

  // Download events of an updater operation; called on a worker thread like its reply.
  using Progress = std::function<void(const Json&)>;
  // An updater operation of a page (deep_links/updater_operations.h): checked against the
  // manifest, then run on the task pool.
  void run_updater_operation(const Caller& caller, std::string_view operation, const Json& args, Progress progress,
                             Reply reply);

 private:
  const CommandRegistry& registry_;
  AppContext& app_;
  TaskPool& pool_;
};

}  // namespace kestova
