#include "shell/page_bridge.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "deep_links/updater_operations.h"
#include "lib/dispatcher.h"
#include "lib/permission_manifest.h"
#include "shell/app_window.h"
#include "shell/qt_shell.h"
#include "shell/qt_text.h"

namespace kestova::shell {
namespace {

Json parse_json(const QString& text) {
  if (text.isEmpty()) return Json::object();
  Json value = Json::parse(text.toStdString(), nullptr, false);
  return value.is_discarded() ? Json::object() : value;
}

}  // namespace

PageBridge::PageBridge(AppWindow& window, Dispatcher& dispatcher, QtShell& shell)
    : QObject(&window), window_(window), dispatcher_(dispatcher), shell_(shell) {
  connect(window.view()->page(), &QWebEnginePage::loadStarted, this, [this] {
    listening_.clear();
    ++document_generation_;
  });
}

Caller PageBridge::caller() const {
  return Caller{std::string(window_.definition().label), origin_text(window_.view()->page()->url())};
}

void PageBridge::answer(int id, const CommandOutcome& outcome) {
  if (outcome) {
    emit resolved(id, qstr(outcome->dump(-1, ' ', false, Json::error_handler_t::replace)));
  } else {
    emit rejected(id, qstr(outcome.error()));
  }
}

void PageBridge::invoke(int id, const QString& command, const QString& args_json) {
  const quint64 generation = document_generation_;
  QPointer<PageBridge> self(this);
  dispatcher_.invoke(caller(), command.toStdString(), parse_json(args_json),
                     [self, id, generation, shell = &shell_](CommandOutcome outcome) {
                       // Inline commands answer on this thread; task commands from a worker.
                       shell->run_on_main_thread([self, id, generation, outcome = std::move(outcome)] {
                         if (self && self->document_generation_ == generation) self->answer(id, outcome);
                       });
                     });
}

void PageBridge::run_updater_operation(int id, const std::string& operation, const Json& args) {
  const quint64 generation = document_generation_;
  QPointer<PageBridge> self(this);
  const auto current = [self, generation] { return self && self->document_generation_ == generation; };
  dispatcher_.run_updater_operation(
      caller(), operation, args,
      [current, self, id, shell = &shell_](const Json& event) {
        shell->run_on_main_thread([current, self, id, json = qstr(event.dump())] {
          if (current()) emit self->progressed(id, json);
        });
      },
      [current, self, id, shell = &shell_](CommandOutcome outcome) {
        shell->run_on_main_thread([current, self, id, outcome = std::move(outcome)] {
          if (current()) self->answer(id, outcome);
        });
      });
}

void PageBridge::windowOperation(int id, const QString& operation, const QString& args_json) {
  const std::string op = operation.toStdString();
  if (deep_links::is_updater_operation(op)) {
    run_updater_operation(id, op, parse_json(args_json));
    return;
  }
  if (!manifest::operation_granted(caller(), op)) {
    answer(id, std::unexpected(op + " not allowed"));
    return;
  }
  answer(id, shell_.run_window_operation(window_, op, parse_json(args_json)));
}

void PageBridge::emitEvent(int id, const QString& name, const QString& payload_json) {
  if (!manifest::operation_granted(caller(), "event.emit")) {
    answer(id, std::unexpected(std::string("event.emit not allowed")));
    return;
  }
  shell_.deliver_event(name, payload_json);
  answer(id, Json());
}

void PageBridge::listen(const QString& name, bool on) {
  if (!manifest::operation_granted(caller(), "event.listen")) return;
  if (on) {
    listening_.insert(name);
  } else {
    listening_.remove(name);
  }
}

void PageBridge::deliver(const QString& name, const QString& payload_json) {
  if (listening_.contains(name)) emit eventDelivered(name, payload_json);
}

void PageBridge::deliver_samples(const PageSampleEvent& event) {
  const bool lead = !event.lead_name.isEmpty() && listening_.contains(event.lead_name);
  if (!listening_.contains(event.name)) {
    if (lead) emit eventDelivered(event.lead_name, event.lead_json);
    return;
  }
  emit sampleEventDelivered(lead ? event.lead_name : QString(), lead ? event.lead_json : QString(), event.name,
                            event.fields_json, event.samples_key, event.samples_base64);
}

}  // namespace kestova::shell
