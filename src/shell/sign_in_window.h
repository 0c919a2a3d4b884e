#pragma once
// A window that shows a provider's sign-in page. It has no bridge to the program: every
// navigation goes to the handler first, which may block it, and the window tells when it is
// gone. Closed by the user, it is destroyed. Each window has an off-the-record web profile of
// its own, discarded with it: the provider's cookies and whatever its pages store never outlive
// the sign-in (a next sign-in can choose another account) nor reach the program's profile.
#include <QWebEnginePage>
#include <QWidget>

#include "lib/shell.h"

class QWebEngineProfile;
class QWebEngineView;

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
  explicit SignInWindow(SignInWindowSpec spec);
  ~SignInWindow() override;
  SignInWindow(const SignInWindow&) = delete;
  SignInWindow& operator=(const SignInWindow&) = delete;

 private:
  QWebEngineProfile* profile_;  // owned; deleted after the view, whose page uses it
  QWebEngineView* view_;
};

}  // namespace kestova::shell
