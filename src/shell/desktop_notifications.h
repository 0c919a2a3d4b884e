#pragma once
// Notifications with buttons through the desktop's notification service
// (org.freedesktop.Notifications on the session bus). One notification of the program shows at
// a time: a new one replaces the last. A press on a button, or on the notification itself
// ("default"), reaches the handler given with it, once; a notification that the service closed
// forgets its handler.
//
// Thread rules: the main thread only, like the D-Bus connection's signal delivery.
#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <string_view>

#include "lib/shell.h"

namespace kestova::shell {

class DesktopNotifications final : public QObject {
  Q_OBJECT

 public:
  explicit DesktopNotifications(QObject* parent = nullptr);

  [[nodiscard]] ShellStatus show(DesktopNotification notification);

 private slots:
  void on_action_invoked(uint id, const QString& action);
  void on_closed(uint id, uint reason);

 private:
  bool listening_ = false;
  uint shown_ = 0;  // the service's id of the notification showing, 0 for none
  std::function<void(std::string_view action)> on_action_;
};

}  // namespace kestova::shell
