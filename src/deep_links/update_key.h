#pragma once
// The release signing key that updates must be signed with, built into the program and into
// its install helper.
#include <string_view>

namespace kestova::deep_links {

// Base64 of the minisign public-key file of the release signing key (key id F7C6D199A7EDDE89).
inline constexpr std::string_view kUpdatePublicKey =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgRjdDNkQxOTlBN0VEREU4OQpSV1NKM3Uybm1kSEc5dy9kTzNuQWI5azJLZT"
    "BVbUMrNlFpeTR1NDhiUXZEM25SQVdQeWVycHBzcQo=";

}  // namespace kestova::deep_links
