#include "shell/app_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "shell/app_page.h"
#include "shell/qt_text.h"
#include "shell/taskbar_state.h"

namespace kestova::shell {
namespace {

// The hints that take something away come from a false field: decorations, focus and shadow are
// tested negated.
Qt::WindowFlags flags_for(const WindowDefinition& d) {
  Qt::WindowFlags flags = Qt::Window;
  if (!d.decorations) flags |= Qt::FramelessWindowHint;
  if (d.always_on_top) flags |= Qt::WindowStaysOnTopHint;
  if (d.skip_taskbar) flags |= Qt::Tool;
  if (!d.focus) flags |= Qt::WindowDoesNotAcceptFocus;
  if (!d.shadow) flags |= Qt::NoDropShadowWindowHint;
  return flags;
}

}  // namespace

// The definition is kept by reference and must outlive the window. Page, view and window form a
// parent chain, so Qt deletes them together.
AppWindow::AppWindow(const WindowDefinition& definition, QWebEngineProfile* profile)
    : QWidget(nullptr, flags_for(definition)),
      definition_(definition),
      view_(new QWebEngineView(this)),
      page_(new AppPage(profile, view_)) {
  setObjectName(qstr(definition.label));
  setWindowTitle(qstr(definition.title));
  // This must precede the background call below, which colours whatever page the view holds at
  // that moment.
  view_->setPage(page_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(view_);

  const QSize size(definition.inner_size.width, definition.inner_size.height);
  if (definition.resizable) {
    resize(size);
    if (definition.min_inner_size) setMinimumSize(definition.min_inner_size->width, definition.min_inner_size->height);
  } else {
    // A fixed size also sets the minimum, so resizeEvent restores it too; min_inner_size is not
    // used here.
    setFixedSize(size);
  }
  if (!definition.focus) setAttribute(Qt::WA_ShowWithoutActivating);
  if (definition.transparent) make_background_transparent();
  // Files dropped on a window without shell handling reach the page.
  view_->setAcceptDrops(!definition.shell_handles_file_drops);
  // Needs the size set above: on a free area of 1920x1040 at the origin, a 400x300 window moves to
  // (959-199, 519-149), which is (760, 370).
  if (definition.centered) {
    if (QScreen* screen = QGuiApplication::primaryScreen())
      move(screen->availableGeometry().center() - rect().center());
  }
}

void AppWindow::set_background_color(const QColor& color) {
  const bool translucent = color.alpha() < 255;
  setAttribute(Qt::WA_TranslucentBackground, translucent);
  view_->setAttribute(Qt::WA_TranslucentBackground, translucent);
  setAutoFillBackground(false);
  // HexArgb writes the alpha first, so fully transparent becomes "#00000000".
  setStyleSheet(QStringLiteral("background: %1;").arg(color.name(QColor::HexArgb)));
  view_->page()->setBackgroundColor(color);
}

void AppWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Runs on each show, after the base class has handled the event.
  if (definition_.skip_taskbar) keep_out_of_taskbar(*this);
}

void AppWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) page_->setVisible(isVisible() && !isMinimized());
}

void AppWindow::closeEvent(QCloseEvent* event) {
  if (!close_handler_) {
    QWidget::closeEvent(event);
    return;
  }
  // Ignoring the event leaves the window open; what happens next is up to the handler.
  event->ignore();
  close_handler_();
}

// Window managers may ignore the size hints (or there may be none); the minimum holds anyway.
void AppWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // With a minimum of 400x300, a window forced to 350x500 is resized to 400x500. The new size
  // passes the check, so a resize that is honoured does not repeat.
  const QSize minimum = minimumSize();
  if (width() < minimum.width() || height() < minimum.height()) resize(size().expandedTo(minimum));
}

}  // namespace kestova::shell
