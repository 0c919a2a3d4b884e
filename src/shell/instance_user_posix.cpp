#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "lib/identity.h"
#include "shell/instance_user.h"
#include "shell/qt_text.h"

namespace kestova::shell {

namespace {

// The user's own folder under the temporary folder, made when missing and checked through a
// descriptor that followed no link.
std::expected<QString, std::string> private_temp_folder(const QString& name) {
  const QString folder = QDir::tempPath() + QStringLiteral("/") + name;
  const QByteArray path = QFile::encodeName(folder);
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
    return std::unexpected("Cannot make " + path.toStdString() + ": " + std::strerror(errno));
  }
  const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::unexpected(path.toStdString() + " is not a folder of its own: " + std::strerror(errno));
  struct stat info {};
  const bool read = ::fstat(fd, &info) == 0;
  ::close(fd);
  if (!read || info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
    return std::unexpected(path.toStdString() + " belongs to another user or is open to others");
  }
  return folder;
}

}  // namespace

std::expected<QString, std::string> instance_socket_path() {
  const QString name = qstr(identity::kIdentifier) + QStringLiteral("-") + QString::number(::getuid());
  const QString runtime_dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
  const QFileInfo runtime(runtime_dir);
  if (runtime.isAbsolute() && runtime.isDir())
    return runtime_dir + QStringLiteral("/") + name + QStringLiteral(".instance");
  auto folder = private_temp_folder(name);
  if (!folder) return std::unexpected(folder.error());
  return *folder + QStringLiteral("/") + name + QStringLiteral(".instance");
}

bool peer_is_current_user(qintptr descriptor) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  // A failed query counts as a foreign peer.
  if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  return length == sizeof credentials && credentials.uid == ::getuid();
}

}  // namespace kestova::shell
