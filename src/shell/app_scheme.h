#pragma once
// The "kestova-app" scheme: the program's own pages, served from the embedded asset table.
#include <QWebEngineUrlSchemeHandler>

namespace kestova::shell {

// Declares the scheme to the web engine; must run before the QApplication exists.
void register_app_scheme();

class AssetSchemeHandler final : public QWebEngineUrlSchemeHandler {
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override;
};

}  // namespace kestova::shell
