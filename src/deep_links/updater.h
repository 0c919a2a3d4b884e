#pragma once
#include <expected>
#include <string>

namespace kestova::deep_links {

// Registers the process (exit, relaunch) and updater facilities.
std::expected<void, std::string> register_updater();

}  // namespace kestova::deep_links
