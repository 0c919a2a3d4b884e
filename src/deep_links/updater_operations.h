#pragma once
// The updater operations a page may ask the shell for:
//   "updater.check"                    → null, or the found update (Updater::check)
//   "updater.download" {"rid": id}     → null once the package is downloaded and verified; the
//                                         download events go to `progress`
//   "updater.install"  {"rid": id}     → null once the system installer is done
//   "resources.close"  {"rid": id}     → null; forgets the update
// They block: run them on a worker.
#include <string_view>

#include "deep_links/update_download.h"
#include "lib/command.h"

namespace kestova::deep_links {

[[nodiscard]] bool is_updater_operation(std::string_view operation);

[[nodiscard]] CommandOutcome run_updater_operation(AppContext& app, std::string_view operation, const Json& args,
                                                   const DownloadEvents& progress);

// Whether the core knows of a recording: a native capture runs, or a window holds a recording.
[[nodiscard]] bool recording_held(AppContext& app);

}  // namespace kestova::deep_links
