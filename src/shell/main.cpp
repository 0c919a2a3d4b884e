// Kestova Penvale: start-up of the desktop program.
#include <QApplication>
#include <iostream>

#include "lib/identity.h"
#include "lib/setup.h"
#include "shell/desktop_program.h"

namespace {
QString qstr(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

int main(int argc, char** argv) {
  using namespace kestova;
  shell::prepare_web_engine();
  QApplication application(argc, argv);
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
  return QApplication::exec();
}
