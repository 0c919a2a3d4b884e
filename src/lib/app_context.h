#pragma once
// The shared native states and services every command and callback can reach.
#include "audio/audio_capture_state.h"
#include "audio_devices/default_device_watcher.h"
#include "audio_devices/microphone_use.h"
#include "audio_host/audio_host.h"
#include "deep_links/updater.h"
#include "lib/paths.h"
#include "lib/shell.h"
#include "webview_permissions/permission_store.h"
#include "window_lifecycle/desktop_lifecycle_state.h"

namespace kestova {

struct AppContext {
  Shell& shell;
  audio_host::AudioHost& audio;
  AudioCaptureState audio_capture;
  DesktopLifecycleState lifecycle;
  deep_links::Updater updater{paths::app_data_dir() / "updates"};
  webview_permissions::PermissionStore webview_permissions;
  // Last, so that it stops before the rest goes away.
  audio_devices::DefaultDeviceWatcher device_watcher{audio, shell};
  audio_devices::MicrophoneUseWatcher microphone_use_watcher{audio, shell, lifecycle};

  explicit AppContext(Shell& s, audio_host::AudioHost& a = audio_host::system_audio_host()) : shell(s), audio(a) {}
};

}  // namespace kestova
