#include "shell/reveal_item.h"

#include <QDBusInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "shell/folder_handler.h"
#include "shell/qt_text.h"

namespace kestova::shell {
namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kObjectPath = QStringLiteral("/org/freedesktop/FileManager1");
// The ShowItems call blocks its caller for up to this long before the fallback gets its turn.
constexpr int kCallTimeoutMs = 3000;

bool show_in_file_manager(const QFileInfo& file, const QDBusConnection& bus) {
  if (!bus.isConnected()) return false;
  QDBusInterface manager(kService, kObjectPath, kService, bus);
  if (!manager.isValid()) return false;
  manager.setTimeout(kCallTimeoutMs);
  const QStringList items{QUrl::fromLocalFile(file.absoluteFilePath()).toString()};
  const QDBusMessage reply = manager.call(QStringLiteral("ShowItems"), items, QString());
  // An error reply, a time-out included, counts as failure and leads to the folder fallback.
  return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

ShellStatus reveal_item(std::string_view path, const QDBusConnection& bus) {
  const QFileInfo file(qstr(path));
  if (file.isRelative()) return std::unexpected("Not an absolute path: " + std::string(path));
  if (!file.exists()) return std::unexpected("No such file: " + std::string(path));
  if (show_in_file_manager(file, bus)) return {};
  if (!folders_open_in_a_file_manager()) {
    return std::unexpected("No file manager is set up to show " + file.absolutePath().toStdString());
  }
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file.absolutePath()))) {
    return std::unexpected("No file manager could open " + file.absolutePath().toStdString());
  }
  return {};
}

}  // namespace kestova::shell
