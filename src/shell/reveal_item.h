#pragma once
// Shows a file in the desktop's file manager: the freedesktop FileManager1 service opens its
// folder with the file selected; without that service, or without a session bus, the folder
// itself is opened, when the desktop opens folders in a file manager (folder_handler.h), and
// otherwise nothing is started and the answer is an error that names the folder.
#include <QDBusConnection>
#include <string_view>

#include "lib/shell.h"

namespace kestova::shell {

[[nodiscard]] ShellStatus reveal_item(std::string_view path, const QDBusConnection& bus);

}  // namespace kestova::shell
