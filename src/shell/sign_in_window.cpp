/*
 * Puts a web view with its own page into a window without margins and passes each navigation
 * request to the caller's function, whose answer decides it.
 */
#include "shell/sign_in_window.h"

#include <QVBoxLayout>
#include <QWebEngineView>

#include "shell/qt_text.h"

namespace kestova::shell {

SignInPage::SignInPage(QWebEngineProfile* profile, std::function<bool(const std::string&)> allow, QObject* parent)
    : QWebEnginePage(profile, parent), allow_(std::move(allow)) {}

bool SignInPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool) {
  // FullyEncoded keeps a space as %20, so the handler gets plain ASCII text.
  return allow_(url.toString(QUrl::FullyEncoded).toStdString());
}

SignInWindow::SignInWindow(SignInWindowSpec spec, QWebEngineProfile* profile) : QWidget(nullptr, Qt::Window) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(qstr(spec.label));
  setWindowTitle(qstr(spec.title));
  auto* view = new QWebEngineView(this);
  // Window, view and page form a parent chain and are deleted together; the profile is borrowed
  // and must outlive the page.
  view->setPage(new SignInPage(profile, std::move(spec.allow_navigation), view));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view);
  resize(spec.inner_size.width, spec.inner_size.height);
  if (spec.on_destroyed) connect(this, &QObject::destroyed, [done = std::move(spec.on_destroyed)] { done(); });
  view->setUrl(QUrl(qstr(spec.url)));
}

}  // namespace kestova::shell
