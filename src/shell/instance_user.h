#pragma once
// The user's side of the single-instance socket: where it lives, and whether the process at
// its other end belongs to the same user.
#include <QString>
#include <QtGlobal>
#include <expected>
#include <string>

namespace kestova::shell {

// A socket named from the identifier and the user, in $XDG_RUNTIME_DIR when that is set, else
// in a folder of the user's own under the temporary folder ("{identifier}-{uid}", made 0700).
// Other users can write to the temporary folder itself: that folder is used only when it is a
// real folder (no link), owned by this user and closed to everyone else; the error says why not.
[[nodiscard]] std::expected<QString, std::string> instance_socket_path();

// Whether the peer of the connected local socket `descriptor` runs as the current user.
[[nodiscard]] bool peer_is_current_user(qintptr descriptor);

}  // namespace kestova::shell
