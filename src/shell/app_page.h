#pragma once
// The page of an app window. It stays on the program's own origin: a page that navigates its
// window elsewhere (a link, a form, a script) gets the address opened outside the program
// instead, by the handler the shell sets.
#include <QWebEnginePage>
#include <functional>

namespace kestova::shell {

class AppPage final : public QWebEnginePage {
  Q_OBJECT
 public:
  AppPage(QWebEngineProfile* profile, QObject* parent);

  void set_foreign_navigation_handler(std::function<void(const QUrl&)> handler) {
    open_elsewhere_ = std::move(handler);
  }

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;

 private:
  std::function<void(const QUrl&)> open_elsewhere_;
};

}  // namespace kestova::shell
