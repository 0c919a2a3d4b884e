#include "shell/render_path.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace kestova::shell {
namespace {

TEST(RenderPath, TellsSoftwareRasterisersFromGraphicsHardware) {
  constexpr std::pair<std::string_view, bool> kCases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa X11 swrast", true},
      {"Gallium 0.4 on SWR", false},
      {"Google SwiftShader", true},
      {"Microsoft Basic Render Driver", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.7, DRM 3.49)", false},
      {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
      {"", false},
  };
  for (const auto& [renderer, software] : kCases) EXPECT_EQ(is_software_renderer(renderer), software) << renderer;
}

}  // namespace
}  // namespace kestova::shell
