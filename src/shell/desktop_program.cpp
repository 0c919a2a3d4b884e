#include "shell/desktop_program.h"

#include <QtGlobal>

#include "shell/app_scheme.h"

// Resources of a static library are not registered on their own; the macro cannot stand in a
// namespace.
static void init_shell_resources() { Q_INIT_RESOURCE(shell_resources); }

namespace kestova::shell {

void prepare_web_engine() {
  init_shell_resources();
  register_app_scheme();
  // Chromium's own log lines (GPU, D-Bus, …) are for Chromium's developers: only fatal ones
  // reach the terminal. A --log-level in QTWEBENGINE_CHROMIUM_FLAGS comes later and wins.
  // Both windows show pages of the same origin: one renderer process serves them. The audio
  // and video capture services run in this process rather than in one each: the program only
  // captures audio, yet the engine starts the video service along with the audio one.
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
          "--log-level=3 " + qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") +
              " --process-per-site --enable-features=RunVideoCaptureServiceInBrowserProcess"
              " --disable-features=AudioServiceOutOfProcess");
}

DesktopProgram::DesktopProgram() {
  bind_command_bodies(registry);
  shell.create_windows(dispatcher);
}

}  // namespace kestova::shell
