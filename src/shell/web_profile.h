#pragma once
#include <memory>

class QWebEngineProfile;

namespace kestova::shell {

// A named profile whose local storage and databases persist under the app data folder, with
// the app scheme handler installed.
[[nodiscard]] std::unique_ptr<QWebEngineProfile> make_persistent_profile();

}  // namespace kestova::shell
