// Kestova Penvale: start-up and assembly of the desktop program.
#include <QApplication>
#include <iostream>

#include "lib/app_context.h"
#include "lib/dispatcher.h"
#include "lib/identity.h"
#include "lib/setup.h"
#include "shell/app_scheme.h"
#include "shell/qt_shell.h"

namespace {
QString qstr(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

int main(int argc, char** argv) {
  Q_INIT_RESOURCE(shell_resources);  // resources of a static library are not registered on their own
  using namespace kestova;
  shell::register_app_scheme();
  // Both windows show pages of the same origin: one renderer process serves them.
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --process-per-site");
  QApplication application(argc, argv);
  QApplication::setApplicationName(qstr(identity::kProductName));
  QApplication::setApplicationVersion(qstr(identity::kVersion));
  QApplication::setOrganizationName(qstr(identity::kAuthor));
  QApplication::setDesktopFileName(qstr(identity::kIdentifier));
  QApplication::setQuitOnLastWindowClosed(false);

  shell::QtShell desktop;
  AppContext app(desktop);
  CommandRegistry registry;
  bind_command_bodies(registry);
  TaskPool tasks;
  Dispatcher dispatcher(registry, app, tasks);

  desktop.create_windows(dispatcher);
  if (auto ready = run_setup(app); !ready) {
    std::cerr << "fatal: set-up failed: " << ready.error() << '\n';
    return 1;
  }
  return QApplication::exec();
}
