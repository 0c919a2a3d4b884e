#include "shell/qt_shell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QThread>
#include <QUrl>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <QWindow>
#include <algorithm>

#include "lib/identity.h"
#include "lib/permission_manifest.h"
#include "shell/app_icon.h"
#include "shell/app_page.h"
#include "shell/app_window.h"
#include "shell/bridge_script.h"
#include "shell/page_bridge.h"
#include "shell/qt_text.h"
#include "shell/reveal_item.h"
#include "shell/sample_transport.h"
#include "shell/sign_in_window.h"
#include "shell/web_profile.h"

namespace kestova::shell {
namespace {

constexpr const char* kWindowNotFound = "window not found";

void load_page(AppWindow& window) {
  window.view()->setUrl(QUrl(qstr(identity::kAppOrigin) + qstr(window.definition().page)));
}

// Needs the application object to exist, as qApp is dereferenced.
bool on_main_thread() { return QThread::currentThread() == qApp->thread(); }

// Invalid UTF-8 is replaced rather than thrown on, so an odd payload cannot raise an exception in
// the emitting thread.
QString payload_text(const Json& payload) {
  return QString::fromStdString(payload.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace

// The timer is only set up here; queue_samples starts it and an empty flush stops it.
QtShell::QtShell() : profile_(make_persistent_profile()) {
  sample_timer_.setInterval(kSampleDeliveryInterval);
  sample_timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&sample_timer_, &QTimer::timeout, [this] { flush_samples(); });
}

QtShell::~QtShell() { shut_down(); }

// The flag is locked because run_on_main_thread reads it from other threads.
void QtShell::mark_quitting() {
  std::lock_guard lock(quitting_mutex_);
  quitting_ = true;
}

// Quitting is marked first so that workers queue nothing for objects about to go. The bridge
// pointers are dropped before the windows that own them, and both kinds of window go before the
// profile. A second call, such as the destructor's after main's, finds everything empty and does
// no harm.
void QtShell::shut_down() {
  mark_quitting();
  sample_timer_.stop();
  tray_.reset();
  tray_menu_.reset();
  bridges_.clear();
  for (auto& [label, window] : sign_in_windows_) delete window.data();
  sign_in_windows_.clear();
  windows_.clear();
  profile_.reset();
}

// For a call from another thread the lock is held until the task is queued, so quitting cannot be
// marked between the check and the posting.
void QtShell::run_on_main_thread(std::function<void()> task) {
  std::unique_lock lock(quitting_mutex_);
  if (quitting_) return;
  if (on_main_thread()) {
    // Released before the task runs: the task may call exit or emit an event, and either would
    // lock this non-recursive mutex again on the same thread.
    lock.unlock();
    task();
    return;
  }
  QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
}

void QtShell::run_after(std::chrono::milliseconds delay, std::function<void()> task) {
  QTimer::singleShot(delay, qApp, [this, task = std::move(task)] {
    {
      std::lock_guard lock(quitting_mutex_);
      if (quitting_) return;
    }
    task();
  });
}

// Channel, bridge and script are attached before a page loads, so the first document already finds
// them. The visible windows load right away and the others are collected in `hidden`.
void QtShell::create_windows(Dispatcher& dispatcher) {
  std::vector<AppWindow*> hidden;
  AppWindow* first_visible = nullptr;
  for (const WindowDefinition& def : kWindowTable) {
    auto owned = std::make_unique<AppWindow>(def, profile_.get());
    AppWindow* window = owned.get();
    // The bridge and the channel are children of the window and go with it.
    auto* bridge = new PageBridge(*window, dispatcher, *this);
    auto* channel = new QWebChannel(window);
    channel->registerObject(QStringLiteral("kestovaBridge"), bridge);
    window->view()->page()->setWebChannel(channel);
    window->view()->page()->scripts().insert(bridge_script(def.label));
    // A URL the page hands over as foreign goes to open_url and so passes its check; a refusal is
    // dropped, as nobody waits for the result.
    window->page()->set_foreign_navigation_handler(
        [this](const QUrl& url) { (void)open_url(url.toString(QUrl::FullyEncoded).toStdString()); });
    windows_.emplace(std::string(def.label), std::move(owned));
    bridges_.push_back(bridge);
    if (def.visible) {
      load_page(*window);
      window->show();
      if (first_visible == nullptr) first_visible = window;
    } else {
      hidden.push_back(window);
    }
  }
  // Hidden windows load once the first visible page has, so start-up paints the main window
  // without competing with pages nobody sees yet.
  if (first_visible == nullptr) {
    // With no visible window there is no loadFinished to wait for.
    for (AppWindow* window : hidden) load_page(*window);
    return;
  }
  auto* page = first_visible->view()->page();
  // The handler needs the connection it is itself part of, which is known only after connect
  // returns; the shared holder is filled then.
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = QObject::connect(page, &QWebEnginePage::loadFinished, page, [hidden, connection](bool) {
    // Makes the handler run once, or each later reload of the main page would load the hidden
    // windows again. The success flag is ignored, so a failed first load does not hold them back.
    QObject::disconnect(*connection);
    for (AppWindow* window : hidden) load_page(*window);
  });
}

AppWindow* QtShell::window(std::string_view label) const {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

// A sign-in window that has destroyed itself leaves an entry with an empty pointer, which counts
// as no window.
bool QtShell::has_window(std::string_view label) const {
  if (window(label) != nullptr) return true;
  auto it = sign_in_windows_.find(label);
  return it != sign_in_windows_.end() && !it->second.isNull();
}

ShellStatus QtShell::open_sign_in_window(SignInWindowSpec spec) {
  if (has_window(spec.label)) return std::unexpected("a window labelled " + spec.label + " exists");
  const std::string label = spec.label;
  auto* w = new SignInWindow(std::move(spec));
  sign_in_windows_.insert_or_assign(label, QPointer<SignInWindow>(w));
  w->show();
  return {};
}

void QtShell::close_sign_in_window(std::string_view label) {
  auto it = sign_in_windows_.find(label);
  if (it == sign_in_windows_.end()) return;
  // Later, not now: the caller may be inside the window's own navigation handler.
  if (SignInWindow* w = it->second.data()) {
    w->hide();
    w->deleteLater();
  }
  // The entry goes at once although the window is deleted later, so the label is free for a new
  // window immediately.
  sign_in_windows_.erase(it);
}

// The action runs before this returns, which is why callers may capture their arguments by
// reference. An unknown label gives an error and the action is not run.
ShellStatus QtShell::with_window(std::string_view label, const std::function<void(AppWindow&)>& action) {
  AppWindow* w = window(label);
  if (w == nullptr) return std::unexpected(kWindowNotFound);
  action(*w);
  return {};
}

// Installs the answer to the page's permission requests. `decide` is moved into the connection
// because it must outlive this call, and the connection ends with the page.
ShellStatus QtShell::on_microphone_request(std::string_view label, std::function<bool(std::string_view)> decide) {
  return with_window(label, [&decide](AppWindow& w) {
    QWebEnginePage* page = w.view()->page();
    QObject::connect(page, &QWebEnginePage::featurePermissionRequested, page,
                     [page, decide = std::move(decide)](const QUrl& origin, QWebEnginePage::Feature feature) {
                       // `decide` is asked about audio capture only; every other feature, such as
                       // the camera, is denied without asking it.
                       const bool grant = feature == QWebEnginePage::MediaAudioCapture && decide(origin_text(origin));
                       page->setFeaturePermission(
                           origin, feature,
                           grant ? QWebEnginePage::PermissionGrantedByUser : QWebEnginePage::PermissionDeniedByUser);
                     });
  });
}

ShellStatus QtShell::show_window(std::string_view label) {
  return with_window(label, [](AppWindow& w) { w.show(); });
}

ShellStatus QtShell::hide_window(std::string_view label) {
  return with_window(label, [](AppWindow& w) { w.hide(); });
}

ShellStatus QtShell::minimize_window(std::string_view label) {
  return with_window(label, [](AppWindow& w) { w.showMinimized(); });
}

ShellStatus QtShell::unminimize_window(std::string_view label) {
  return with_window(label, [](AppWindow& w) {
    // Clears only the minimized bit, so a window that was maximized before comes back maximized.
    if (w.isMinimized()) w.setWindowState(w.windowState() & ~Qt::WindowMinimized);
  });
}

ShellStatus QtShell::focus_window(std::string_view label) {
  return with_window(label, [](AppWindow& w) {
    w.raise();
    w.activateWindow();
  });
}

ShellStatus QtShell::set_window_title(std::string_view label, std::string_view title) {
  return with_window(label, [&](AppWindow& w) { w.setWindowTitle(qstr(title)); });
}

ShellStatus QtShell::set_window_inner_size(std::string_view label, LogicalSize size) {
  return with_window(label, [&](AppWindow& w) {
    // A window that is not resizable gets equal minimum and maximum sizes; a plain resize would be
    // held to the limits it already has.
    if (w.definition().resizable) {
      w.resize(size.width, size.height);
    } else {
      w.setFixedSize(size.width, size.height);
    }
  });
}

ShellStatus QtShell::set_window_position(std::string_view label, double x, double y) {
  return with_window(label, [&](AppWindow& w) { w.move(static_cast<int>(x), static_cast<int>(y)); });
}

ShellStatus QtShell::set_window_shadow(std::string_view label, bool shadow) {
  return with_window(label, [&](AppWindow& w) {
    // Read before the flag changes, since the change hides the window. A window that was hidden
    // stays hidden.
    const bool visible = w.isVisible();
    w.setWindowFlag(Qt::NoDropShadowWindowHint, !shadow);
    if (visible) w.show();  // changing flags re-creates the native window hidden
  });
}

ShellStatus QtShell::set_transparent_background(std::string_view label) {
  return with_window(label, [](AppWindow& w) { w.make_background_transparent(); });
}

// An unknown window is an error, while having no screen at all is a success with an empty value.
std::expected<std::optional<MonitorInfo>, std::string> QtShell::current_monitor(std::string_view label) {
  AppWindow* w = window(label);
  if (w == nullptr) return std::unexpected(kWindowNotFound);
  QScreen* screen = w->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return std::optional<MonitorInfo>();
  const QRect g = screen->geometry();
  const double scale = screen->devicePixelRatio();
  // Position and size are multiplied by the scale and cut to whole numbers: a 1280 by 720 screen
  // at x 1920 with scale 1.5 is reported as 1920 by 1080 at x 2880.
  return MonitorInfo{static_cast<int>(g.x() * scale), static_cast<int>(g.y() * scale),
                     static_cast<int>(g.width() * scale), static_cast<int>(g.height() * scale), scale};
}

void QtShell::on_close_requested(std::string_view label, std::function<void()> handler) {
  if (AppWindow* w = window(label)) w->set_close_handler(std::move(handler));
}

void QtShell::emit_event(std::string_view name, const Json& payload) {
  // Name and payload are references that may be gone when a queued task runs, so the task gets
  // texts of its own.
  QString event = qstr(name);
  QString json = payload_text(payload);
  run_on_main_thread([this, event = std::move(event), json = std::move(json)] { deliver_event(event, json); });
}

// Flushing first keeps this event behind the samples gathered before it.
void QtShell::deliver_event(const QString& name, const QString& payload_json) {
  flush_samples();
  for (PageBridge* bridge : bridges_) bridge->deliver(name, payload_json);
}

void QtShell::emit_sample_event(std::string_view name, SampleEvent event) {
  // The two empty texts in front are the lead event's name and payload; an empty lead name makes
  // the bridges skip it.
  queue_samples(
      {{}, {}, qstr(name), payload_text(event.fields), qstr(event.samples_key), samples_base64(event.samples)});
}

void QtShell::emit_event_then_samples(std::string_view name, const Json& payload, std::string_view sample_name,
                                      SampleEvent event) {
  // Both events travel as one entry, so no other event can come between them and no flush can
  // separate them.
  queue_samples({qstr(name), payload_text(payload), qstr(sample_name), payload_text(event.fields),
                 qstr(event.samples_key), samples_base64(event.samples)});
}

// When push returns false nothing is posted and the event waits for the next flush. Otherwise a
// task flushes at once and starts the timer if it rests. With a flush at 0 ms, events at 43 and 86
// ms that wait for the timer go out together at about 100 ms.
void QtShell::queue_samples(PageSampleEvent event) {
  if (!samples_.push(std::move(event))) return;
  run_on_main_thread([this] {
    flush_samples();
    if (!sample_timer_.isActive()) sample_timer_.start();
  });
}

void QtShell::flush_samples() {
  const std::vector<PageSampleEvent> events = samples_.take();
  // A tick that finds nothing ends the spell and stops the timer, so an idle program has no
  // wake-ups.
  if (events.empty()) {
    sample_timer_.stop();
    return;
  }
  for (PageBridge* bridge : bridges_) bridge->deliver_samples(events);
}

bool QtShell::tray_available() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

ShellStatus QtShell::create_tray(TrayConfig config) {
  // Checked before any member changes, so a missing icon leaves the tray state as it was.
  const QIcon icon = app_icon();
  if (icon.isNull()) return std::unexpected("Missing default window icon");
  // Kept as a member because the menu and click handlers read their callbacks from it long after
  // this call.
  tray_config_ = std::move(config);
  tray_ = std::make_unique<QSystemTrayIcon>(icon);
  tray_->setToolTip(qstr(tray_config_.tooltip));
  // A context menu has no parent widget; the shell owns it next to the icon.
  tray_menu_ = std::make_unique<QMenu>();
  QMenu* menu = tray_menu_.get();
  for (const TrayMenuItem& item : tray_config_.menu) {
    QAction* action = menu->addAction(qstr(item.text));
    action->setObjectName(qstr(item.id));
    // The id is copied into the handler, as `item` is a loop reference.
    QObject::connect(action, &QAction::triggered, [this, id = item.id] {
      if (tray_config_.on_menu) tray_config_.on_menu(id);
    });
  }
  tray_->setContextMenu(menu);
  QObject::connect(tray_.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
    // Trigger is the plain click; the context menu and double click have reasons of their own and
    // are ignored here.
    if (reason == QSystemTrayIcon::Trigger && tray_config_.on_left_click) tray_config_.on_left_click();
  });
  tray_->show();
  return {};
}

ShellStatus QtShell::show_notification(DesktopNotification notification) {
  return notifications_.show(std::move(notification));
}

ShellStatus QtShell::open_url(std::string_view url) {
  // The permission check comes before the desktop sees the URL. Pages, foreign navigations and
  // native callers all pass through here.
  if (!manifest::url_allowed(url)) return std::unexpected("URL not allowed: " + std::string(url));
  if (!QDesktopServices::openUrl(QUrl(qstr(url))))
    return std::unexpected("No application can open " + std::string(url));
  return {};
}

ShellStatus QtShell::reveal_item_in_folder(std::string_view path) {
  return reveal_item(path, QDBusConnection::sessionBus());
}

void QtShell::exit(int code) {
  // Marked before the event loop is told to end, so from here on no worker can queue another
  // answer or event.
  mark_quitting();
  QCoreApplication::exit(code);
}

void QtShell::relaunch() {
  // Only recorded here, because the new start must wait until the event loop has ended and the
  // shell has shut down.
  relaunch_requested_ = true;
  exit(0);
}

// `args` must be an object, since value() throws on anything else. A missing member reads as null
// and fails the type check that follows. Operations without a result answer with null, and an
// unknown name is refused at the end.
CommandOutcome QtShell::run_window_operation(AppWindow& w, std::string_view op, const Json& args) {
  const std::string label(w.definition().label);
  auto done = [](ShellStatus status) -> CommandOutcome {
    if (!status) return std::unexpected(status.error());
    return Json();
  };
  if (op == "window.minimize") return done(minimize_window(label));
  if (op == "window.unminimize") return done(unminimize_window(label));
  if (op == "window.toggle_maximize") {
    w.isMaximized() ? w.showNormal() : w.showMaximized();
    return Json();
  }
  if (op == "window.close") {
    w.close();
    return Json();
  }
  if (op == "window.hide") return done(hide_window(label));
  if (op == "window.show") return done(show_window(label));
  if (op == "window.set_focus") return done(focus_window(label));
  if (op == "window.start_dragging") {
    // A window without a native handle and a platform that declines the move give the same
    // refusal.
    if (QWindow* handle = w.windowHandle(); handle == nullptr || !handle->startSystemMove()) {
      return std::unexpected(std::string("The window manager cannot move this window"));
    }
    return Json();
  }
  if (op == "window.set_position") {
    const Json x = args.value("x", Json()), y = args.value("y", Json());
    if (!x.is_number() || !y.is_number()) return std::unexpected(std::string("x and y must be numbers"));
    return done(set_window_position(label, x.get<double>(), y.get<double>()));
  }
  if (op == "window.set_background_color") {
    const Json rgba = args.value("rgba", Json());
    const auto channel = [](const Json& c) {
      return c.is_number_integer() && c.get<int>() >= 0 && c.get<int>() <= 255;
    };
    // The array and size tests come first, so the four elements can be read by index below. [0, 0,
    // 0, 255] passes; [0, 0, 0] and [0, 0, 0, 0.5] are refused.
    if (!rgba.is_array() || rgba.size() != 4 || !std::ranges::all_of(rgba, channel)) {
      return std::unexpected(std::string("rgba must be four whole numbers from 0 to 255"));
    }
    w.set_background_color(QColor(rgba[0].get<int>(), rgba[1].get<int>(), rgba[2].get<int>(), rgba[3].get<int>()));
    return Json();
  }
  if (op == "opener.open_url") {
    const Json url = args.value("url", Json());
    if (!url.is_string()) return std::unexpected(std::string("url must be a text"));
    return done(open_url(url.get<std::string>()));
  }
  if (op == "opener.reveal_item_in_dir") {
    const Json path = args.value("path", Json());
    if (!path.is_string()) return std::unexpected(std::string("path must be a text"));
    return done(reveal_item_in_folder(path.get<std::string>()));
  }
  // With no start links the page gets null, not an empty array.
  if (op == "deep_link.get_current") return start_links_.empty() ? Json() : Json(start_links_);
  if (op == "process.restart") {
    relaunch();
    return Json();
  }
  if (op == "process.exit") {
    // A missing code means 0. The range is tested on 64 bits because narrowing first could wrap:
    // 4294967296 would become 0 and pass as success.
    const Json code = args.value("code", Json(0));
    if (!code.is_number_integer() || code.get<std::int64_t>() < 0 || code.get<std::int64_t>() > 255) {
      return std::unexpected(std::string("code must be a whole number from 0 to 255"));
    }
    exit(code.get<int>());
    return Json();
  }
  if (op == "window.is_maximized") return Json(w.isMaximized());
  if (op == "window.is_visible") return Json(w.isVisible());
  return std::unexpected("Unsupported window operation " + std::string(op));
}

}  // namespace kestova::shell
