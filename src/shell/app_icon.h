#pragma once
// The program's icon, in the sizes it is carried in: the windows' icon and the tray's.
#include <QIcon>

namespace kestova::shell {

// Null when the shell's resources are not registered. Main thread, after the application exists.
[[nodiscard]] QIcon app_icon();

}  // namespace kestova::shell
