#pragma once
// Names of platform places that messages mention. The sentences are the same on every platform;
// only these names differ.
#include <string_view>

namespace kestova::platform_names {

#if defined(_WIN32)
inline constexpr std::string_view kLoopbackFacility = "WASAPI";  // system-audio capture
inline constexpr std::string_view kSettingsPlace = "Windows";    // where the settings pages are
inline constexpr std::string_view kWebViewName = "WebView2";
#else
inline constexpr std::string_view kLoopbackFacility = "PulseAudio";
inline constexpr std::string_view kSettingsPlace = "desktop";
inline constexpr std::string_view kWebViewName = "Qt WebEngine";
#endif

}  // namespace kestova::platform_names
