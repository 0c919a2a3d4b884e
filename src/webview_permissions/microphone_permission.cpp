/*
 * Answers the web view's microphone requests and repairs stored refusals, with is_app_page
 * deciding who is entitled and the PermissionStore remembering decisions. The reset goes through
 * the shell's main thread while the calling thread waits for the result.
 */
#include "webview_permissions/microphone_permission.h"

#include <future>
#include <iostream>
#include <memory>

#include "diagnostics/capture_trace_log.h"
#include "lib/platform_names.h"
#include "lib/text.h"
#include "webview_permissions/app_page.h"

namespace kestova::webview_permissions {
namespace {

constexpr char kLogPrefix[] = "[webview-permissions] ";

void trace(std::string_view what) {
  diagnostics::capture_trace_log().write(
      text::concat("[MicrophonePermission] ", platform_names::kWebViewName, " recovery ", what));
}

// App pages are granted whatever the store says, and the grant overwrites an older "deny".
bool grant_microphone(PermissionStore& store, std::string_view origin) {
  if (is_app_page(origin)) {
    if (auto saved = store.set_microphone(origin, Decision::Allow); !saved) {
      std::cerr << kLogPrefix << "cannot remember the microphone for " << origin << ": " << saved.error() << '\n';
    }
    // A failed save is only logged; the page still gets the microphone for this request.
    return true;
  }
  // An origin with no stored decision gives nullopt, which does not equal Allow, so it is refused
  // just like a denied one.
  return store.microphone(origin) == Decision::Allow;
}

}  // namespace

void install_permission_handler(AppContext& app, std::string_view label) {
  // The handler keeps a reference to the store inside `app`, so `app` must outlive the installed
  // handler.
  auto installed = app.shell.on_microphone_request(
      label, [&store = app.webview_permissions](std::string_view origin) { return grant_microphone(store, origin); });
  if (!installed) std::cerr << kLogPrefix << label << ": " << installed.error() << '\n';
}

void clean_up_stored_denials(AppContext& app) {
  // The store asks which denials to keep, hence the negated test. The lambda must stay without
  // captures, because allow_denied takes a plain function pointer.
  if (auto cleaned = app.webview_permissions.allow_denied([](std::string_view origin) { return !is_app_page(origin); });
      !cleaned) {
    std::cerr << kLogPrefix << "startup cleanup failed: " << cleaned.error() << '\n';
  }
}

std::expected<void, std::string> reset_microphone_permission(AppContext& app, const Caller& caller,
                                                             std::chrono::milliseconds timeout) {
  if (!is_app_page(caller.origin)) return std::unexpected("Microphone recovery is restricted to app pages.");
  trace("started");
  // Shared with the posted task: if that runs after the time-out, this function has returned and
  // the promise must still exist. The late task still stores "allow", although the caller was told
  // of a time-out.
  auto done = std::make_shared<std::promise<std::expected<void, std::string>>>();
  auto outcome = done->get_future();
  app.shell.run_on_main_thread([&store = app.webview_permissions, origin = caller.origin, done] {
    done->set_value(store.set_microphone(origin, Decision::Allow));
  });
  std::expected<void, std::string> result;
  if (outcome.wait_for(timeout) != std::future_status::ready) {
    result = std::unexpected("Microphone permission recovery did not complete: timed out waiting for the web view");
  } else {
    result = outcome.get();
  }
  if (result) {
    trace("completed");
  } else {
    trace(text::concat("failed: ", result.error()));
  }
  return result;
}

}  // namespace kestova::webview_permissions
