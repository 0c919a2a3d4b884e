#pragma once
#include <string_view>

namespace kestova::identity {
inline constexpr std::string_view kProductName = "Kestova Penvale";
inline constexpr std::string_view kVersion = "2.0.3";
inline constexpr std::string_view kIdentifier = "com.kestova.mirelux";
inline constexpr std::string_view kAuthor = "Kestova";
inline constexpr std::string_view kDescription = "Kestova Penvale — lightweight desktop note companion";
inline constexpr std::string_view kPackageName = "kestova-penvale";
inline constexpr std::string_view kUrlScheme = "kestova";
// Pages of the program are served from this origin; nothing else may reach the bridge.
inline constexpr std::string_view kAppScheme = "kestova-app";
inline constexpr std::string_view kAppOrigin = "kestova-app://localhost";
}  // namespace kestova::identity
