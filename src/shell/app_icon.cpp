/*
 * Collects the icon from up to three PNG resources, skipping absent ones.
 */
#include "shell/app_icon.h"

#include <QFileInfo>

namespace kestova::shell {

QIcon app_icon() {
  QIcon icon;
  for (const char* size : {"32", "128", "256"}) {
    const QString file = QStringLiteral(":/kestova/app-icon-%1.png").arg(QLatin1String(size));
    if (QFileInfo::exists(file)) icon.addFile(file);
  }
  return icon;
}

}  // namespace kestova::shell
