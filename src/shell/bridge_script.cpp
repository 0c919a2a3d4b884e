#include "shell/bridge_script.h"

#include <QFile>
#include <cstdlib>

#include "lib/json.h"

namespace kestova::shell {
namespace {

QString read_resource(const QString& path) {
  QFile file(path);
  // qFatal ends the program, so callers never see an empty script.
  if (!file.open(QIODevice::ReadOnly)) qFatal("missing resource %s", qPrintable(path));
  return QString::fromUtf8(file.readAll());
}

// Service addresses from the environment (runtime.env is loaded into it at set-up); the
// interface falls back to its build-time defaults for the ones not set. KESTOVA_TEST_HANDLES,
// set by the end-to-end suites, lets the page hand its test handles to their scripts.
Json shell_config(std::string_view window_label) {
  Json config = Json::object();
  config["windowLabel"] = window_label;
  for (auto [key, variable] :
       {std::pair{"apiBase", "KESTOVA_API_BASE"}, std::pair{"ssoBase", "KESTOVA_SSO_BASE"},
        std::pair{"wsUrl", "KESTOVA_WS_URL"}, std::pair{"wechatRedirectUri", "KESTOVA_WECHAT_REDIRECT_URI"},
        std::pair{"microsoftRedirectUri", "KESTOVA_MICROSOFT_REDIRECT_URI"},
        std::pair{"testHandles", "KESTOVA_TEST_HANDLES"}}) {
    if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') config[key] = value;
  }
  return config;
}

}  // namespace

QWebEngineScript bridge_script(std::string_view window_label) {
  // The resources are read on the first call only; later windows reuse the text.
  static const QString channel_client = read_resource(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  static const QString bootstrap = read_resource(QStringLiteral(":/kestova/kestova_shell.js"));
  // The last argument escapes non-ASCII characters, so the configuration is plain ASCII inside the
  // script.
  const std::string config = shell_config(window_label).dump(-1, ' ', true);
  // Replacing in a copy keeps the shared bootstrap's placeholder for the next window's label.
  QString source = bootstrap;
  source.replace(QStringLiteral("__KESTOVA_SHELL_CONFIG__"), QString::fromStdString(config));

  QWebEngineScript script;
  script.setName(QStringLiteral("kestova-shell"));
  // The client comes first so that the bootstrap can use it as it runs.
  script.setSourceCode(channel_client + QStringLiteral("\n") + source);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  // The main world is the one the page's own scripts run in, so they can see what this script
  // defines.
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(false);
  return script;
}

}  // namespace kestova::shell
