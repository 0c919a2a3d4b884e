#pragma once
// The web view's remembered microphone decisions, per page origin, kept in a JSON file under the
// app data folder ({"microphone": {"<origin>": "allow" | "deny"}}) so they outlive the program.
// Any thread; each call reads or writes the whole (small) file under the store's lock.
#include <expected>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace kestova::webview_permissions {

enum class Decision { Allow, Deny };

class PermissionStore final {
 public:
  // The file (by default the program's own, under the app data folder) is found and read on
  // first use; a missing or unreadable one is an empty store.
  PermissionStore() = default;
  explicit PermissionStore(std::filesystem::path file) : file_(std::move(file)) {}

  [[nodiscard]] std::optional<Decision> microphone(std::string_view origin);
  // Remembers `decision` for `origin`. The error is the system's text of why the file could not
  // be written; the decision then holds until the program ends.
  [[nodiscard]] std::expected<void, std::string> set_microphone(std::string_view origin, Decision decision);
  // Every origin remembered as denied for which `keep_denied` is false becomes allowed. The
  // error is as for set_microphone.
  [[nodiscard]] std::expected<void, std::string> allow_denied(bool (*keep_denied)(std::string_view origin));

 private:
  void load_locked();
  [[nodiscard]] std::expected<void, std::string> save_locked();

  std::mutex mutex_;
  std::filesystem::path file_;  // empty until first use for the program's own store
  bool loaded_ = false;
  std::map<std::string, Decision, std::less<>> microphone_;
};

}  // namespace kestova::webview_permissions
