#include "microsoft_oauth/callback_test.h"

#include <cstdlib>

#include "common/ascii.h"
#include "common/unicode_text.h"

namespace kestova::microsoft_oauth {
namespace {

constexpr std::string_view kBuiltInDomains[] = {"kestova.com", "kestova.cn", "kestova-sso.com"};

// A domain, or a host under it; "evilkestova.com" is not under "kestova.com".
bool within_domain(std::string_view host, std::string_view domain) {
  // An empty suffix fits any text, so without this a host ending in a dot would match an empty
  // domain.
  if (domain.empty()) return false;
  if (ascii::equals_ignoring_case(host, domain)) return true;
  // The character before the suffix must be a dot. For "sso.kestova.com" and "kestova.com" that is
  // index 15 - 11 - 1 = 3, the dot; in "evilkestova.com" index 3 is "l".
  return host.size() > domain.size() && host[host.size() - domain.size() - 1] == '.' &&
         ascii::ends_with_ignoring_case(host, domain);
}

}  // namespace

std::vector<std::string> maker_domains() {
  const char* setting = std::getenv("KESTOVA_SIGN_IN_DOMAINS");
  // A setting that is set but empty also falls back to the built-in list, while one holding just
  // commas yields an empty list.
  if (setting == nullptr || *setting == '\0') return {std::begin(kBuiltInDomains), std::end(kBuiltInDomains)};
  std::vector<std::string> domains;
  std::string_view rest(setting);
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view piece = unicode::trim_white_space(rest.substr(0, comma));
    if (!piece.empty()) domains.push_back(ascii::lower(piece));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return domains;
}

bool is_microsoft_callback(const sign_in_window::WebAddress& target, const ExpectedCallback& expected,
                           std::span<const std::string> domains) {
  const auto same_origin = [&](const sign_in_window::WebAddress& place) {
    return target.scheme == place.scheme && target.host == place.host &&
           target.effective_port() == place.effective_port();
  };
  const bool trusted =
      expected.address
          ? same_origin(*expected.address) && target.path == expected.address->path
          : (expected.origin && same_origin(*expected.origin)) ||
                std::ranges::any_of(domains, [&](const std::string& d) { return within_domain(target.host, d); });
  if (!trusted) return false;
  const auto query = sign_in_window::decode_form_query(target.query);
  return query.contains("token") && query.contains("userId") && query.contains("username");
}

}  // namespace kestova::microsoft_oauth
