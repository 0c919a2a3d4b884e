/*
 * Describes windows as constant data: labels name them, WindowDefinition holds their settings, and
 * kWindowTable lists the rows that find_window_definition searches. The table is constexpr and
 * inline, so a returned pointer stays valid for the whole run.
 */
#pragma once
// The windows the shell creates at start. Sizes are logical pixels.
#include <array>
#include <optional>
#include <string_view>

namespace kestova {

struct LogicalSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};

struct WindowDefinition {
  std::string_view label;
  std::string_view title;
  std::string_view page;  // path and query of the page on the app origin
  LogicalSize inner_size;
  // nullopt means the row sets no minimum size.
  std::optional<LogicalSize> min_inner_size;
  bool centered = false;
  bool resizable = true;
  bool decorations = false;
  bool visible = true;
  bool focus = true;
  bool transparent = false;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool shadow = true;
  bool shell_handles_file_drops = false;
};

inline constexpr std::string_view kMainWindow = "main";
inline constexpr std::string_view kRecordingFloatWindow = "recording-float";
inline constexpr std::string_view kMicrosoftSignInWindow = "oauth-microsoft";
// The two sign-in labels have no row in kWindowTable, so looking them up there gives nullptr.
inline constexpr std::string_view kWeChatSignInWindow = "oauth-wechat";

// Rows must name fields in declaration order, as designated initializers require. A field left out
// keeps its default, so decorations is false in both rows. Change the array size with the rows: a
// size too large adds a blank row with an empty label.
inline constexpr std::array<WindowDefinition, 2> kWindowTable{{
    {.label = kMainWindow,
     .title = "Kestova Penvale",
     .page = "/index.html",
     .inner_size = {400, 647},
     .min_inner_size = LogicalSize{380, 615},
     .centered = true,
     .resizable = true,
     .visible = true,
     .focus = true,
     .transparent = false,
     .always_on_top = false,
     .skip_taskbar = false,
     .shadow = true,
     .shell_handles_file_drops = false},
    {.label = kRecordingFloatWindow,
     .title = "",
     .page = "/?window=recording-float",
     .inner_size = {60, 36},
     .min_inner_size = std::nullopt,
     .centered = false,
     .resizable = false,
     .visible = false,
     .focus = false,
     .transparent = true,
     .always_on_top = true,
     .skip_taskbar = true,
     .shadow = false,
     .shell_handles_file_drops = true},
}};

[[nodiscard]] const WindowDefinition* find_window_definition(std::string_view label);

}  // namespace kestova
