/*
 * Names the instance socket and checks who is connected to it, both by the user id from getuid, so
 * different users get different paths even in a shared temporary folder.
 */
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>

#include "lib/identity.h"
#include "shell/instance_user.h"
#include "shell/qt_text.h"

namespace kestova::shell {

QString instance_socket_path() {
  const QString runtime_dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
  const QFileInfo runtime(runtime_dir);
  // A relative, missing or non-folder value falls back too.
  const QString folder = runtime.isAbsolute() && runtime.isDir() ? runtime_dir : QDir::tempPath();
  return folder + QStringLiteral("/") + qstr(identity::kIdentifier) + QStringLiteral("-") +
         QString::number(::getuid()) + QStringLiteral(".instance");
}

bool peer_is_current_user(qintptr descriptor) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  // A failed query counts as a foreign peer.
  if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  return length == sizeof credentials && credentials.uid == ::getuid();
}

}  // namespace kestova::shell
