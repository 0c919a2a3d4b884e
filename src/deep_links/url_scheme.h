#pragma once
#include <expected>
#include <string>

namespace kestova::deep_links {

// Registers the "kestova" URL scheme for the current user.
std::expected<void, std::string> register_url_scheme();

}  // namespace kestova::deep_links
