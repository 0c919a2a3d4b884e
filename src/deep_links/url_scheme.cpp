#include "deep_links/url_scheme.h"

namespace kestova::deep_links {

// Registration arrives with the deep-link module; nothing is registered yet.
std::expected<void, std::string> register_url_scheme() { return {}; }

}  // namespace kestova::deep_links
