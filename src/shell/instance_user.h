#pragma once
// The user's side of the single-instance socket: where it lives, and whether the process at
// its other end belongs to the same user.
#include <QString>
#include <QtGlobal>

namespace kestova::shell {

// A socket named from the identifier and the user, in $XDG_RUNTIME_DIR when that is set,
// else in the temporary folder.
[[nodiscard]] QString instance_socket_path();

// Whether the peer of the connected local socket `descriptor` runs as the current user.
[[nodiscard]] bool peer_is_current_user(qintptr descriptor);

}  // namespace kestova::shell
