#pragma once
// How the windows are drawn. Where OpenGL is a software rasteriser (virtual machines, remote
// desktops: Mesa's llvmpipe and the like), drawing the web views through it costs a core's
// share for every frame; there the web engine composites in software and the windows are drawn
// by Qt Quick's software renderer instead, which copies only what changed. Runs on the main
// thread after the QApplication exists and before the first web view; a QT_QUICK_BACKEND set
// in the environment is left as the user chose it.
#include <string_view>

namespace kestova::shell {

// Whether an OpenGL renderer string names a software rasteriser.
[[nodiscard]] bool is_software_renderer(std::string_view gl_renderer);

// Probes the OpenGL renderer and, for a software one, switches to the software drawing path.
void choose_render_path();

}  // namespace kestova::shell
