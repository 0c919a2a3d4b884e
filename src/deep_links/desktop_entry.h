#pragma once
// The program's desktop entry (freedesktop.org Desktop Entry Specification): how the desktop
// lists it and which program it runs for "kestova" links.
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace kestova::deep_links {

// The file name (desktop file id) under an "applications" folder.
inline constexpr std::string_view kDesktopFileName = "com.kestova.mirelux.desktop";
inline constexpr std::string_view kSchemeMimeType = "x-scheme-handler/kestova";

// The entry that starts `executable` with the opened link as its argument. Fails for a path
// that a desktop entry cannot hold (control characters).
[[nodiscard]] std::expected<std::string, std::string> desktop_entry_for(const std::filesystem::path& executable);

}  // namespace kestova::deep_links
