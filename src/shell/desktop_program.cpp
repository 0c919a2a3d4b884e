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
  // Both windows show pages of the same origin: one renderer process serves them. The audio
  // and video capture services run in this process rather than in one each: the program only
  // captures audio, yet the engine starts the video service along with the audio one.
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
          qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") +
              " --process-per-site --enable-features=RunVideoCaptureServiceInBrowserProcess"
              " --disable-features=AudioServiceOutOfProcess");
}

DesktopProgram::DesktopProgram() {
  bind_command_bodies(registry);
  shell.create_windows(dispatcher);
}

}  // namespace kestova::shell
