#pragma once
// The assembled desktop program: the Qt shell with its windows, the shared native states, the
// command table bound to its bodies, and the dispatcher that serves the pages.
#include "lib/app_context.h"
#include "lib/dispatcher.h"
#include "shell/qt_shell.h"

namespace kestova::shell {

// What the web engine needs before the QApplication exists: the shell's resources, the app
// scheme and the engine's process settings.
void prepare_web_engine();

struct DesktopProgram {
  QtShell shell;
  AppContext app{shell};
  CommandRegistry registry;
  TaskPool tasks;
  Dispatcher dispatcher{registry, app, tasks};

  // Binds the command bodies and creates the windows of the window table.
  DesktopProgram();
};

}  // namespace kestova::shell
