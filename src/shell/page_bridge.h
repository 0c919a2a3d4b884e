#pragma once
// The object a window's page talks to over the web channel. Every call is checked against
// the window label and the origin of the document that runs in the window. No call ends the
// program: whatever a page sends, it gets an answer, a refusal with a text at worst.
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "lib/command.h"
#include "shell/sample_transport.h"

namespace kestova {
class Dispatcher;
}

namespace kestova::shell {

class AppWindow;
class CommittedDocument;
class QtShell;

class PageBridge final : public QObject {
  Q_OBJECT
 public:
  PageBridge(AppWindow& window, Dispatcher& dispatcher, QtShell& shell);

  Q_INVOKABLE void invoke(int id, const QString& command, const QString& args_json);
  Q_INVOKABLE void windowOperation(int id, const QString& operation, const QString& args_json);
  Q_INVOKABLE void emitEvent(int id, const QString& name, const QString& payload_json);
  Q_INVOKABLE void listen(const QString& name, bool on);

  // Sends an event to the page if it listens to it.
  void deliver(const QString& name, const QString& payload_json);
  // The same for events that carry samples, each with the event before it: of those the page
  // listens to, one sampleEventsDelivered message for all.
  void deliver_samples(const std::vector<PageSampleEvent>& events);

 signals:
  void resolved(int id, const QString& json);
  void rejected(int id, const QString& text);
  void eventDelivered(const QString& name, const QString& json);
  // Events, some with a block of samples, to be delivered in order: four texts each, the name,
  // the payload as JSON, and for an event with samples the member that holds null in that JSON
  // and the samples as base64 of 32-bit floats, which the page script puts in that member as a
  // Float32Array before its listeners see the payload (both empty for an event without).
  void sampleEventsDelivered(const QStringList& events);
  // A progress report of a pending call (an update download's events).
  void progressed(int id, const QString& json);

 private:
  // Runs `call` as the document that runs now, once that is known; refuses `what` when the
  // window is between two documents.
  void as_caller(int id, const std::string& what, std::function<void(const Caller&)> call);
  // Runs `body`, answering `id` with a refusal that names `what` when it throws.
  void guarded(int id, const std::string& what, const std::function<void()>& body);
  void answer(int id, const CommandOutcome& outcome);
  void run_updater_operation(int id, const Caller& caller, const std::string& operation, const Json& args);

  AppWindow& window_;
  Dispatcher& dispatcher_;
  QtShell& shell_;
  CommittedDocument* document_;  // owned by the page
  QSet<QString> listening_;
  // A new document starts over: its listeners are its own, and answers meant for the
  // previous document are dropped.
  quint64 document_generation_ = 0;
};

}  // namespace kestova::shell
