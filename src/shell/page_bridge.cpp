/*
 * Carries calls from a page to native code and answers and events back. A call has its arguments
 * parsed, waits for the origin of the running document, is then checked or dispatched as that
 * caller, and ends in a resolved or rejected signal with the page's id. Each asynchronous step
 * remembers the document generation and a QPointer to the bridge, and gives up silently if either
 * has changed by the time it resumes. Signals leave from the main thread, so callbacks of the
 * dispatcher go through the shell's main-thread queue first.
 */
#include "shell/page_bridge.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "deep_links/updater_operations.h"
#include "lib/dispatcher.h"
#include "lib/permission_manifest.h"
#include "shell/app_window.h"
#include "shell/committed_document.h"
#include "shell/qt_shell.h"
#include "shell/qt_text.h"

namespace kestova::shell {
namespace {

// The JSON text a page sent as arguments; none at all is an empty object.
std::expected<Json, std::string> parse_arguments(const QString& text, const std::string& what) {
  if (text.isEmpty()) return Json::object();
  // With exceptions switched off, a syntax error gives a discarded value instead of a throw, which
  // the next line turns into a refusal.
  Json value = Json::parse(text.toStdString(), nullptr, false);
  if (value.is_discarded()) return std::unexpected("The arguments of " + what + " are not valid JSON");
  return value;
}

// Window operations read named arguments, so anything but an object is refused.
std::expected<Json, std::string> parse_operation_arguments(const QString& text, const std::string& what) {
  auto args = parse_arguments(text, what);
  if (args && !args->is_object()) return std::unexpected("The arguments of " + what + " must be a JSON object");
  return args;
}

}  // namespace

PageBridge::PageBridge(AppWindow& window, Dispatcher& dispatcher, QtShell& shell)
    : QObject(&window),
      window_(window),
      dispatcher_(dispatcher),
      shell_(shell),
      document_(new CommittedDocument(*window.view()->page())) {
  // Raising the generation makes every callback still under way for the old document fail its
  // comparison. A call made at generation 3 whose result arrives at generation 4 is dropped, so
  // its id cannot settle an unrelated call of the new page.
  connect(window.view()->page(), &QWebEnginePage::loadStarted, this, [this] {
    listening_.clear();
    ++document_generation_;
  });
}

// Turns a throw into a rejection of the same id. It covers only what runs inside `body` itself:
// callbacks that run after it has returned need a guard of their own.
void PageBridge::guarded(int id, const std::string& what, const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& error) {
    answer(id, std::unexpected(what + " failed: " + error.what()));
  } catch (...) {
    answer(id, std::unexpected(what + " failed"));
  }
}

// The origin may arrive after this method and the caller's guard have returned, so `call` is moved
// into the callback and guarded again there. The label comes from the window's definition and the
// origin from the document, neither from what the page sent.
void PageBridge::as_caller(int id, const std::string& what, std::function<void(const Caller&)> call) {
  const quint64 generation = document_generation_;
  QPointer<PageBridge> self(this);
  document_->with_origin([self, id, generation, what, call = std::move(call)](std::optional<std::string> origin) {
    // An answer for a document that has gone is dropped, like every later one.
    if (!self || self->document_generation_ != generation) return;
    if (!origin) {
      self->answer(id, std::unexpected(what + " refused: the window is changing pages"));
      return;
    }
    self->guarded(id, what, [&] { call(Caller{std::string(self->window_.definition().label), *origin}); });
  });
}

// Gathered samples go out first, so a page sees the samples emitted before an answer ahead of it.
// Invalid UTF-8 in the result is replaced, since the strict mode of dump would throw.
void PageBridge::answer(int id, const CommandOutcome& outcome) {
  shell_.flush_samples();
  if (outcome) {
    emit resolved(id, qstr(outcome->dump(-1, ' ', false, Json::error_handler_t::replace)));
  } else {
    emit rejected(id, qstr(outcome.error()));
  }
}

void PageBridge::invoke(int id, const QString& command, const QString& args_json) {
  const std::string name = command.toStdString();
  guarded(id, name, [&] {
    auto args = parse_arguments(args_json, name);
    if (!args) return answer(id, std::unexpected(args.error()));
    as_caller(id, name, [this, id, name, args = std::move(*args)](const Caller& caller) {
      // Taken anew, because the command may finish long after the origin was known. The shell is
      // captured as a plain pointer so that a worker never reads it through the bridge, which may
      // be gone by then.
      const quint64 generation = document_generation_;
      QPointer<PageBridge> self(this);
      dispatcher_.invoke(caller, name, args, [self, id, generation, shell = &shell_](CommandOutcome outcome) {
        // Inline commands answer on this thread; task commands from a worker.
        shell->run_on_main_thread([self, id, generation, outcome = std::move(outcome)] {
          if (self && self->document_generation_ == generation) self->answer(id, outcome);
        });
      });
    });
  });
}

void PageBridge::run_updater_operation(int id, const Caller& caller, const std::string& operation, const Json& args) {
  const quint64 generation = document_generation_;
  QPointer<PageBridge> self(this);
  // Shared by the progress and outcome callbacks. It is evaluated only inside the main-thread
  // tasks, because the bridge and its generation belong to that thread.
  const auto current = [self, generation] { return self && self->document_generation_ == generation; };
  dispatcher_.run_updater_operation(
      caller, operation, args,
      [current, self, id, shell = &shell_](const Json& event) {
        // The event is turned into text before the task is queued, as the reference to it need not
        // outlive this callback.
        shell->run_on_main_thread([current, self, id, json = qstr(event.dump())] {
          if (!current()) return;
          self->shell_.flush_samples();
          emit self->progressed(id, json);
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
  guarded(id, op, [&] {
    auto args = parse_operation_arguments(args_json, op);
    if (!args) return answer(id, std::unexpected(args.error()));
    as_caller(id, op, [this, id, op, args = std::move(*args)](const Caller& caller) {
      // Updater operations report progress and finish later, so they leave here with the caller;
      // the operations below are answered at once.
      if (deep_links::is_updater_operation(op)) return run_updater_operation(id, caller, op, args);
      if (!manifest::operation_granted(caller, op)) return answer(id, std::unexpected(op + " not allowed"));
      answer(id, shell_.run_window_operation(window_, op, args));
    });
  });
}

void PageBridge::emitEvent(int id, const QString& name, const QString& payload_json) {
  const std::string what = "event.emit";
  guarded(id, what, [&] {
    // Every page that listens parses what it is given: only JSON goes out.
    if (!Json::accept(payload_json.toStdString())) {
      return answer(id, std::unexpected("The payload of event " + name.toStdString() + " is not valid JSON"));
    }
    as_caller(id, what, [this, id, what, name, payload_json](const Caller& caller) {
      if (!manifest::operation_granted(caller, what)) return answer(id, std::unexpected(what + " not allowed"));
      // The event goes to every bridge, the sender's included if it listens, and before the
      // sender's own answer.
      shell_.deliver_event(name, payload_json);
      answer(id, Json());
    });
  });
}

void PageBridge::listen(const QString& name, bool on) {
  // No answer goes back for this one, so a refusal is silent.
  const quint64 generation = document_generation_;
  // The same generation check as for calls keeps a late registration of the previous document out
  // of the new one's set. Removal passes the same grant check as insertion.
  QPointer<PageBridge> self(this);
  document_->with_origin([self, generation, name, on](std::optional<std::string> origin) {
    if (!self || self->document_generation_ != generation || !origin) return;
    const Caller caller{std::string(self->window_.definition().label), *origin};
    if (!manifest::operation_granted(caller, "event.listen")) return;
    if (on) {
      self->listening_.insert(name);
    } else {
      self->listening_.remove(name);
    }
  });
}

void PageBridge::deliver(const QString& name, const QString& payload_json) {
  if (listening_.contains(name)) emit eventDelivered(name, payload_json);
}

// Flattens the events into groups of four texts. An event with a lead gives eight if the page
// listens to both names, four if to only one, with the lead always first. A page that listens to
// none gets no message.
void PageBridge::deliver_samples(const std::vector<PageSampleEvent>& events) {
  QStringList parts;
  for (const PageSampleEvent& event : events) {
    if (!event.lead_name.isEmpty() && listening_.contains(event.lead_name)) {
      parts << event.lead_name << event.lead_json << QString() << QString();
    }
    if (listening_.contains(event.name)) {
      parts << event.name << event.fields_json << event.samples_key << event.samples_base64;
    }
  }
  if (!parts.isEmpty()) emit sampleEventsDelivered(parts);
}

}  // namespace kestova::shell
