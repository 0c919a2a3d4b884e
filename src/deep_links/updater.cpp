#include "deep_links/updater.h"

namespace kestova::deep_links {

// The updater arrives with the deep-link module; exit and relaunch need no registration here.
std::expected<void, std::string> register_updater() { return {}; }

}  // namespace kestova::deep_links
