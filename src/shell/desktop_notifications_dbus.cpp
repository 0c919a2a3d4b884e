#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QStringList>
#include <QVariantMap>

#include "lib/identity.h"
#include "shell/desktop_notifications.h"
#include "shell/qt_text.h"

namespace kestova::shell {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kObjectPath = QStringLiteral("/org/freedesktop/Notifications");
constexpr int kCallTimeoutMs = 3000;

}  // namespace

DesktopNotifications::DesktopNotifications(QObject* parent) : QObject(parent) {}

ShellStatus DesktopNotifications::show(DesktopNotification notification) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return std::unexpected(std::string("No desktop session bus for notifications."));
  if (!listening_) {
    bus.connect(kService, kObjectPath, kService, QStringLiteral("ActionInvoked"), this,
                SLOT(on_action_invoked(uint, QString)));
    bus.connect(kService, kObjectPath, kService, QStringLiteral("NotificationClosed"), this,
                SLOT(on_closed(uint, uint)));
    listening_ = true;
  }
  QDBusInterface service(kService, kObjectPath, kService, bus);
  if (!service.isValid()) return std::unexpected(std::string("The desktop shows no notifications."));
  service.setTimeout(kCallTimeoutMs);
  QStringList actions;
  for (const auto& action : notification.actions) actions << qstr(action.id) << qstr(action.text);
  const QDBusReply<uint> reply =
      service.call(QStringLiteral("Notify"), qstr(identity::kProductName), shown_, QString(), qstr(notification.title),
                   qstr(notification.body), actions, QVariantMap{}, -1);
  if (!reply.isValid())
    return std::unexpected("The notification could not be shown: " + reply.error().message().toStdString());
  shown_ = reply.value();
  on_action_ = std::move(notification.on_action);
  return {};
}

void DesktopNotifications::on_action_invoked(uint id, const QString& action) {
  if (id != shown_ || !on_action_) return;
  auto handler = std::move(on_action_);
  on_action_ = nullptr;
  handler(action.toStdString());
}

void DesktopNotifications::on_closed(uint id, uint) {
  if (id != shown_) return;
  shown_ = 0;
  on_action_ = nullptr;
}

}  // namespace kestova::shell
