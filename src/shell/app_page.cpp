#include "shell/app_page.h"

#include "lib/identity.h"
#include "shell/qt_text.h"

namespace kestova::shell {

AppPage::AppPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

bool AppPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) {
  // Frames answer to the page's content policy. Typed navigations are the program's own loads
  // (a page cannot start one).
  if (!is_main_frame || type == NavigationTypeTyped || origin_text(url) == identity::kAppOrigin) return true;
  if (open_elsewhere_) open_elsewhere_(url);
  return false;
}

}  // namespace kestova::shell
