/*
 * Reads the upload's credentials, bucket and endpoint from the environment. The four required
 * settings are checked in two passes, first for being set and then for being non-empty, and either
 * can fail the call. The endpoint cannot fail, because it starts from defaults and is only
 * overridden.
 */
#include "kestova_api/cos_settings.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "common/unicode_text.h"
#include "lib/text.h"

namespace kestova::kestova_api {
namespace {

constexpr std::string_view kDefaultDomain = "myqcloud.com";

// A set variable, trimmed; nullopt when unset or not UTF-8.
std::optional<std::string> environment_value(const char* name) {
  const char* raw = std::getenv(name);
  if (raw == nullptr || !unicode::is_valid_utf8(raw)) return std::nullopt;
  return std::string(unicode::trim_white_space(raw));
}

struct SettingName {
  const char* primary;
  const char* alternative;
};

std::expected<std::string, std::string> read_setting(SettingName name) {
  // A primary that is set but empty is returned as it is and hides the alternative; only an unset
  // one passes on to it.
  if (auto value = environment_value(name.primary)) return *value;
  if (auto value = environment_value(name.alternative)) return *value;
  return std::unexpected(text::concat(name.primary, " (or ", name.alternative, ") is not set in .env.local"));
}

}  // namespace

std::expected<CosSettings, std::string> read_cos_settings() {
  CosSettings settings;
  // The pointers aim into the local `settings`, and the order of the rows decides which missing
  // name is reported. The credentials have no alternative, so their name stands twice.
  const std::pair<SettingName, std::string*> fields[] = {
      {{"TENCENT_COS_SECRET_ID", "TENCENT_COS_SECRET_ID"}, &settings.secret_id},
      {{"TENCENT_COS_SECRET_KEY", "TENCENT_COS_SECRET_KEY"}, &settings.secret_key},
      {{"VITE_TENCENT_COS_REGION", "TENCENT_COS_REGION"}, &settings.region},
      {{"VITE_TENCENT_COS_BUCKET", "TENCENT_COS_BUCKET"}, &settings.bucket},
  };
  for (const auto& [name, target] : fields) {
    auto value = read_setting(name);
    if (!value) return std::unexpected(value.error());
    *target = std::move(*value);
  }
  // Runs only when all four are set, so an unset bucket is reported even if the secret id is
  // empty.
  for (const auto& [name, target] : fields) {
    if (target->empty())
      return std::unexpected(std::string("Tencent COS credentials or bucket settings are incomplete."));
  }
  return settings;
}

CosEndpoint read_cos_endpoint() {
  CosEndpoint endpoint{"https", std::string(kDefaultDomain)};
  // Only this exact lower-case value counts; "HTTP" leaves "https" in place.
  if (auto scheme = environment_value("KESTOVA_COS_SCHEME"); scheme == "http") endpoint.scheme = "http";
  if (auto domain = environment_value("KESTOVA_COS_DOMAIN"); domain && !domain->empty()) endpoint.domain = *domain;
  return endpoint;
}

}  // namespace kestova::kestova_api
