// Kestova Penvale: start-up of the desktop program.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "lib/identity.h"
#include "lib/setup.h"
#include "shell/desktop_program.h"
#include "shell/qt_text.h"
#include "shell/relaunch.h"

int main(int argc, char** argv) {
  using namespace kestova;
  using shell::qstr;
  shell::remember_program_for_relaunch();
  shell::prepare_web_engine();
  auto application = std::make_unique<QApplication>(argc, argv);
  QApplication::setApplicationName(qstr(identity::kProductName));
  QApplication::setApplicationVersion(qstr(identity::kVersion));
  QApplication::setOrganizationName(qstr(identity::kAuthor));
  QApplication::setDesktopFileName(qstr(identity::kIdentifier));
  QApplication::setQuitOnLastWindowClosed(false);

  shell::DesktopProgram program;
  if (auto ready = run_setup(program.app); !ready) {
    std::cerr << "fatal: set-up failed: " << ready.error() << '\n';
    return 1;
  }
  const int code = QApplication::exec();
  // Quitting awaits none of the work that still runs (task commands, native captures): the
  // shell and the web engine clean up, then the process ends and that work with it.
  program.shell.shut_down();
  application.reset();
  std::fflush(nullptr);
  if (program.shell.relaunch_requested()) shell::relaunch_program(code);
  std::_Exit(code);
}
