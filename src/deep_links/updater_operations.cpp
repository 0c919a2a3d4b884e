/*
 * Translates operation names and JSON arguments from a page into calls on the application's
 * Updater. run_updater_operation answers a check directly and takes the id from "rid" for the
 * others. Before an install it asks recording_held, which combines the window state with both
 * native captures.
 */
#include "deep_links/updater_operations.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>

#include "lib/app_context.h"

namespace kestova::deep_links {
namespace {

constexpr std::array<std::string_view, 4> kOperations = {"updater.check", "updater.download", "updater.install",
                                                         "resources.close"};

// A missing, fractional, textual or negative rid gives nullopt. An integer above the signed 64-bit
// range turns negative in the test and is refused too.
std::optional<std::uint64_t> update_id(const Json& args) {
  const Json rid = args.is_object() ? args.value("rid", Json()) : Json();
  if (!rid.is_number_integer() || rid.get<std::int64_t>() < 0) return std::nullopt;
  return rid.get<std::uint64_t>();
}

CommandOutcome done(const std::expected<void, std::string>& outcome) {
  if (!outcome) return std::unexpected(outcome.error());
  return Json();
}

}  // namespace

bool is_updater_operation(std::string_view operation) {
  return std::ranges::find(kOperations, operation) != kOperations.end();
}

bool recording_held(AppContext& app) {
  if (app.lifecycle.recording_active()) return true;
  {
    std::lock_guard lock(app.audio_capture.microphone.mutex);
    if (app.audio_capture.microphone.capture.joinable()) return true;
  }
  // A system-audio start or stop holds its lock throughout: one under way counts as held.
  std::unique_lock lock(app.audio_capture.system.start_mutex, std::try_to_lock);
  // If the lock was not obtained, the test ends there, so `capture` is read only while the lock is
  // held.
  return !lock.owns_lock() || app.audio_capture.system.capture.joinable();
}

CommandOutcome run_updater_operation(AppContext& app, std::string_view operation, const Json& args,
                                     const DownloadEvents& progress) {
  if (operation == "updater.check") return app.updater.check();
  // A check has no id yet, so it is handled above this point; everything below needs one.
  const auto id = update_id(args);
  if (!id) return std::unexpected(std::string(operation) + " needs the update's rid");
  if (operation == "updater.download") return done(app.updater.download(*id, progress));
  if (operation == "updater.install") return done(app.updater.install(*id, recording_held(app)));
  if (operation == "resources.close") {
    // An unknown id is answered with null as well.
    app.updater.close(*id);
    return Json();
  }
  return std::unexpected("Unsupported updater operation " + std::string(operation));
}

}  // namespace kestova::deep_links
