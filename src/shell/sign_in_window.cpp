#include "shell/sign_in_window.h"

#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "shell/qt_text.h"

namespace kestova::shell {

SignInPage::SignInPage(QWebEngineProfile* profile, std::function<bool(const std::string&)> allow, QObject* parent)
    : QWebEnginePage(profile, parent), allow_(std::move(allow)) {}

bool SignInPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool) {
  // FullyEncoded keeps a space as %20, so the handler gets plain ASCII text.
  return allow_(url.toString(QUrl::FullyEncoded).toStdString());
}

SignInWindow::SignInWindow(SignInWindowSpec spec)
    : QWidget(nullptr, Qt::Window), profile_(new QWebEngineProfile()), view_(new QWebEngineView(this)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(qstr(spec.label));
  setWindowTitle(qstr(spec.title));
  view_->setPage(new SignInPage(profile_, std::move(spec.allow_navigation), view_));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  resize(spec.inner_size.width, spec.inner_size.height);
  if (spec.on_destroyed) connect(this, &QObject::destroyed, [done = std::move(spec.on_destroyed)] { done(); });
  view_->setUrl(QUrl(qstr(spec.url)));
}

SignInWindow::~SignInWindow() {
  delete view_;
  delete profile_;
}

}  // namespace kestova::shell
