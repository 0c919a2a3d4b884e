// Kestova Penvale: start-up of the desktop program.
#include <QApplication>
#include <QDir>
#include <QLoggingCategory>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "deep_links/hand_over.h"
#include "lib/identity.h"
#include "lib/setup.h"
#include "shell/app_icon.h"
#include "shell/desktop_program.h"
#include "shell/instance_user.h"
#include "shell/qt_text.h"
#include "shell/quit_signals.h"
#include "shell/relaunch.h"
#include "shell/render_path.h"
#include "shell/single_instance.h"
#include "window_lifecycle/quit_request.h"

int main(int argc, char** argv) {
  using namespace kestova;
  using shell::qstr;
  shell::remember_program_for_relaunch();
  // Qt's own diagnostics (OpenGL, platform plugins, …) and its uncategorised notices (the web
  // engine's "Sandboxing disabled by user." when run as root) are for Qt's developers. Rules in
  // QT_LOGGING_RULES take precedence, so "qt.*=true" or "default.info=true" there turns them back on.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.*=false\ndefault.info=false"));
  shell::prepare_web_engine();
  auto application = std::make_unique<QApplication>(argc, argv);
  QApplication::setApplicationName(qstr(identity::kProductName));
  QApplication::setApplicationVersion(qstr(identity::kVersion));
  QApplication::setOrganizationName(qstr(identity::kAuthor));
  QApplication::setDesktopFileName(qstr(identity::kIdentifier));
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setWindowIcon(shell::app_icon());
  shell::choose_render_path();

  shell::HandOverMessage own{{}, QDir::currentPath().toStdString()};
  for (const QString& argument : QCoreApplication::arguments()) own.arguments.push_back(argument.toStdString());
  const auto socket_path = shell::instance_socket_path();
  shell::SingleInstance instance(socket_path.value_or(QString()));
  const std::expected<shell::StartRole, std::string> role =
      socket_path ? instance.claim(own) : std::unexpected(socket_path.error());
  if (!role) {
    std::cerr << "[deep-link] single instance unavailable, running on its own: " << role.error() << '\n';
  } else if (*role == shell::StartRole::kHandedOver) {
    return 0;
  }

  shell::DesktopProgram program;
  program.shell.set_start_links(deep_links::deep_links_among(own.arguments));
  instance.on_hand_over(
      [&program](const shell::HandOverMessage& later) { deep_links::hand_over(program.app, later.arguments); });
  if (auto ready = run_setup(program.app); !ready) {
    std::cerr << "fatal: set-up failed: " << ready.error() << '\n';
    return 1;
  }
  // A logout or shutdown quits as the tray's "Quit completely" does, so the event loop ends
  // normally and the web views write what they hold.
  const int code = [&program] {
    shell::QuitSignals quit_signals([&program] { window_lifecycle::request_quit(program.app); });
    return QApplication::exec();
  }();
  // Quitting awaits none of the work that still runs (task commands, native captures): the
  // shell and the web engine clean up, then the process ends and that work with it.
  program.shell.shut_down();
  application.reset();
  std::fflush(nullptr);
  if (program.shell.relaunch_requested()) shell::relaunch_program(code);
  std::_Exit(code);
}
