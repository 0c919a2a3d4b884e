#pragma once
// A window that shows a provider's sign-in page. It has no bridge to the program: every
// navigation goes to the handler first, which may block it, and the window tells when it is
// gone. Closed by the user, it is destroyed.
#include <QWebEnginePage>
#include <QWidget>

#include "lib/shell.h"

class QWebEngineProfile;

namespace kestova::shell {

class SignInPage final : public QWebEnginePage {
  Q_OBJECT
 public:
  SignInPage(QWebEngineProfile* profile, std::function<bool(const std::string&)> allow, QObject* parent);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;

 private:
  std::function<bool(const std::string&)> allow_;
};

class SignInWindow final : public QWidget {
  Q_OBJECT
 public:
  // Loads `spec.url` at once; shown by the caller.
  SignInWindow(SignInWindowSpec spec, QWebEngineProfile* profile);
};

}  // namespace kestova::shell
