/*
 * Keeps microphone decisions in a map that is filled from the JSON file on first use and written
 * back whole after a change. The public methods take the lock and call load_locked before they
 * touch the map; the two _locked helpers rely on the lock being held. The map is changed before
 * the save, so a failed write loses nothing until the program ends.
 */
#include "webview_permissions/permission_store.h"

#include <iostream>
#include <system_error>

#include "diagnostics/file_io.h"
#include "lib/json.h"
#include "lib/paths.h"

namespace kestova::webview_permissions {
namespace {

constexpr char kAllow[] = "allow";
constexpr char kDeny[] = "deny";

}  // namespace

std::optional<Decision> PermissionStore::microphone(std::string_view origin) {
  std::lock_guard lock(mutex_);
  load_locked();
  const auto found = microphone_.find(origin);
  if (found == microphone_.end()) return std::nullopt;
  return found->second;
}

std::expected<void, std::string> PermissionStore::set_microphone(std::string_view origin, Decision decision) {
  std::lock_guard lock(mutex_);
  load_locked();
  microphone_.insert_or_assign(std::string(origin), decision);
  return save_locked();
}

std::expected<void, std::string> PermissionStore::allow_denied(bool (*keep_denied)(std::string_view origin)) {
  std::lock_guard lock(mutex_);
  load_locked();
  bool changed = false;
  for (auto& [origin, decision] : microphone_) {
    // An "allow" is skipped before keep_denied is asked, so the callback sees denied origins only.
    if (decision != Decision::Deny || keep_denied(origin)) continue;
    decision = Decision::Allow;
    changed = true;
  }
  // Without a change the file is not rewritten, nor created if it was missing.
  if (!changed) return {};
  return save_locked();
}

void PermissionStore::load_locked() {
  if (loaded_) return;
  // Set before the read, so a missing or unreadable file is tried only once; the map then stays
  // empty and the next save replaces that file.
  loaded_ = true;
  if (file_.empty()) file_ = paths::app_data_dir() / "webview" / "permissions.json";
  const auto text = diagnostics::file_io::read_file(file_);
  if (!text) return;
  // The last argument turns exceptions off: malformed text gives a discarded value, which fails
  // the is_object test below.
  const Json stored = Json::parse(*text, nullptr, false);
  if (!stored.is_object() || !stored.contains("microphone") || !stored["microphone"].is_object()) {
    std::cerr << "[webview-permissions] ignoring an unreadable permission store: " << file_.string() << '\n';
    return;
  }
  for (const auto& [origin, value] : stored["microphone"].items()) {
    // Values other than the two known words are skipped, which leaves their origin undecided.
    if (value == kAllow) microphone_.insert_or_assign(origin, Decision::Allow);
    if (value == kDeny) microphone_.insert_or_assign(origin, Decision::Deny);
  }
}

std::expected<void, std::string> PermissionStore::save_locked() {
  Json microphone = Json::object();
  for (const auto& [origin, decision] : microphone_) microphone[origin] = decision == Decision::Allow ? kAllow : kDeny;
  // The file is built from the map alone, so anything load_locked skipped is gone after the next
  // save.
  Json stored = Json::object();
  stored["microphone"] = std::move(microphone);

  if (auto created = diagnostics::file_io::create_private_folders(file_.parent_path()); !created) {
    return std::unexpected(created.error().message());
  }
  std::error_code error;
  // A new file renamed over the old one: a crash mid-write leaves the old store whole.
  const std::filesystem::path next = file_.string() + ".new";
  if (auto written = diagnostics::file_io::write_file(next, stored.dump(2) + "\n"); !written) {
    return std::unexpected(written.error().message());
  }
  std::filesystem::rename(next, file_, error);
  if (error) return std::unexpected(error.message());
  return {};
}

}  // namespace kestova::webview_permissions
