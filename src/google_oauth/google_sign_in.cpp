#include "google_oauth/google_sign_in.h"

#include "common/unicode_text.h"
#include "google_oauth/pkce.h"
#include "kestova_api/api_request.h"

namespace kestova::google_oauth {
namespace {

constexpr std::uint64_t kRequestSeconds = 30;

struct Envelope {
  std::uint16_t status = 0;
  std::string message;       // trimmed
  std::optional<Json> data;  // absent when missing or null
};

std::string base_without_trailing_slashes(std::string_view api_base) {
  std::string_view base = unicode::trim_white_space(api_base);
  while (base.ends_with('/')) base.remove_suffix(1);
  return std::string(base);
}

// The envelope of a service answer; `kLoginUnreachable` when the service cannot be reached,
// failed on its side, or answered something that is not an envelope.
std::expected<Envelope, std::string> post_json(const std::string& url, const Json& body) {
  kestova_api::KestovaApiRequest request{
      .url = url,
      .method = "POST",
      .body = body.dump(),
      // The request procedure gives a body its "Content-Type: application/json" itself.
      .headers = {{"Accept", "application/json"}},
      .timeout_secs = kRequestSeconds,
  };
  auto response = kestova_api::perform_api_request(request);
  if (!response) {
    if (response.error() == kestova_api::kRequestTimeout || response.error() == kestova_api::kRequestUnreachable) {
      return std::unexpected(std::string(kLoginUnreachable));
    }
    return std::unexpected(response.error());
  }
  if (response->status >= 500) return std::unexpected(std::string(kLoginUnreachable));
  const Json parsed = Json::parse(response->body, nullptr, false);
  const auto optional_is = [&](const char* key, auto predicate) {
    return !parsed.contains(key) || parsed[key].is_null() || predicate(parsed[key]);
  };
  if (!parsed.is_object() || !optional_is("code", [](const Json& v) { return v.is_number(); }) ||
      !optional_is("message", [](const Json& v) { return v.is_string(); }) ||
      !optional_is("data", [](const Json& v) { return v.is_object(); })) {
    return std::unexpected(std::string(kLoginUnreachable));
  }
  Envelope envelope;
  envelope.status = response->status;
  if (parsed.contains("message") && parsed["message"].is_string()) {
    envelope.message = unicode::trim_white_space(parsed["message"].get<std::string>());
  }
  if (parsed.contains("data") && parsed["data"].is_object()) envelope.data = parsed["data"];
  return envelope;
}

std::string refusal(const Envelope& envelope) {
  return envelope.message.empty() ? std::string(kLoginFailed) : envelope.message;
}

bool has_text(const Json& data, const char* key) { return data.contains(key) && data[key].is_string(); }

}  // namespace

GoogleOutcome begin_sign_in(std::string_view api_base, PendingSignInSlot& slot, const GoogleHooks& hooks) {
  const std::string base = base_without_trailing_slashes(api_base);
  if (base.empty() || !(base.starts_with("http://") || base.starts_with("https://"))) {
    return std::unexpected(std::string(kLoginUnreachable));
  }
  auto key = make_proof_key();
  if (!key) return std::unexpected(std::string(kLoginFailed));
  auto envelope = post_json(base + "/api/public/auth/google/desktop/start",
                            Json{{"completionChallenge", key->challenge}, {"clientType", "DESKTOP"}});
  if (!envelope) return std::unexpected(envelope.error());
  if (envelope->data &&
      !(has_text(*envelope->data, "transactionId") && has_text(*envelope->data, "authorizationUrl"))) {
    return std::unexpected(std::string(kLoginUnreachable));
  }
  if (envelope->status != 200 || !envelope->data) return std::unexpected(refusal(*envelope));
  const std::string transaction_id = (*envelope->data)["transactionId"].get<std::string>();
  const std::string authorization_url = (*envelope->data)["authorizationUrl"].get<std::string>();
  if (transaction_id.empty() || authorization_url.empty()) return std::unexpected(std::string(kLoginFailed));
  slot.hold({transaction_id, std::move(key->verifier), authorization_url, base});
  if (!hooks.open_in_browser(authorization_url)) return std::unexpected(std::string(kLoginUnreachable));
  return Json{{"transactionId", transaction_id}, {"authorizationUrl", authorization_url}};
}

GoogleOutcome reopen_sign_in(const PendingSignInSlot& slot, const GoogleHooks& hooks) {
  const auto pending = slot.current();
  if (!pending) return std::unexpected(std::string(kLoginCancelled));
  if (!hooks.open_in_browser(pending->authorization_url)) return std::unexpected(std::string(kLoginUnreachable));
  return Json();
}

GoogleOutcome complete_sign_in(PendingSignInSlot& slot, const GoogleHooks& hooks) {
  const auto pending = slot.current();
  if (!pending) return std::unexpected(std::string(kLoginCancelled));
  auto envelope =
      post_json(pending->api_base + "/api/public/auth/google/desktop/complete",
                Json{{"transactionId", pending->transaction_id}, {"completionVerifier", pending->completion_verifier}});
  if (!envelope) return std::unexpected(envelope.error());
  if (envelope->status == 200 && envelope->data) {
    slot.clear_if(pending->transaction_id);
    hooks.bring_main_window_to_front();
    return *envelope->data;
  }
  const std::string failure = refusal(*envelope);
  if (failure == kLoginFailed || failure == kLoginTimeout) slot.clear_if(pending->transaction_id);
  return std::unexpected(failure);
}

}  // namespace kestova::google_oauth
