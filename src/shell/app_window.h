#pragma once
// One top-level window of the program with its web view, made from a window definition.
#include <QColor>
#include <QWidget>
#include <functional>

#include "lib/window_table.h"

class QWebEngineProfile;
class QWebEngineView;

namespace kestova::shell {

class AppPage;

class AppWindow final : public QWidget {
  Q_OBJECT
 public:
  AppWindow(const WindowDefinition& definition, QWebEngineProfile* profile);

  [[nodiscard]] QWebEngineView* view() const { return view_; }
  [[nodiscard]] AppPage* page() const { return page_; }
  [[nodiscard]] const WindowDefinition& definition() const { return definition_; }
  // Called instead of closing; without a handler the window closes as usual.
  void set_close_handler(std::function<void()> handler) { close_handler_ = std::move(handler); }
  // Window and web view background; any alpha below 255 makes the window translucent.
  void set_background_color(const QColor& color);
  void make_background_transparent() { set_background_color(Qt::transparent); }

 protected:
  void showEvent(QShowEvent* event) override;
  // A minimised window tells its page it is hidden: the engine stops drawing it and the page's
  // document.visibilityState is "hidden" until the window is shown again.
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  const WindowDefinition& definition_;
  QWebEngineView* view_;
  AppPage* page_;
  std::function<void()> close_handler_;
};

}  // namespace kestova::shell
