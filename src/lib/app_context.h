#pragma once
// The shared native states and services every command and callback can reach.
#include "audio/audio_capture_state.h"
#include "lib/shell.h"
#include "window_lifecycle/desktop_lifecycle_state.h"

namespace kestova {

struct AppContext {
  Shell& shell;
  AudioCaptureState audio_capture;
  DesktopLifecycleState lifecycle;

  explicit AppContext(Shell& s) : shell(s) {}
};

}  // namespace kestova
