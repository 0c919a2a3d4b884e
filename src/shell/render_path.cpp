#include "shell/render_path.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace kestova::shell {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The renderer string of the context the web engine shares, or of a new one; empty without
// OpenGL.
std::string gl_renderer() {
  QOpenGLContext context;
  if (QOpenGLContext* shared = QOpenGLContext::globalShareContext()) context.setFormat(shared->format());
  if (!context.create()) return {};
  QOffscreenSurface surface;
  surface.setFormat(context.format());
  surface.create();
  if (!surface.isValid() || !context.makeCurrent(&surface)) return {};
  const auto* name = context.functions()->glGetString(GL_RENDERER);
  std::string renderer = name != nullptr ? reinterpret_cast<const char*>(name) : "";
  context.doneCurrent();
  return renderer;
}

}  // namespace

bool is_software_renderer(std::string_view gl_renderer) {
  static constexpr std::array kSoftware{
      "llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader", "microsoft basic render"};
  const std::string name = lower(gl_renderer);
  return std::ranges::any_of(kSoftware, [&name](std::string_view marker) { return name.contains(marker); });
}

void choose_render_path() {
  if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND")) return;
  if (!is_software_renderer(gl_renderer())) return;
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --disable-gpu");
}

}  // namespace kestova::shell
