#pragma once
// The object a window's page talks to over the web channel. Every call is checked against
// the window label and the origin of the document that runs in the window. No call ends the
// program: whatever a page sends, it gets an answer, a refusal with a text at worst.
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>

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
  // The same for an event that carries samples and the event before it, each if the page
  // listens to it: one sampleEventDelivered message for both.
  void deliver_samples(const PageSampleEvent& event);

 signals:
  void resolved(int id, const QString& json);
  void rejected(int id, const QString& text);
  void eventDelivered(const QString& name, const QString& json);
  // An event with a block of samples: its fields as JSON, in which `samplesKey` holds null, and
  // the samples as base64 of 32-bit floats, which the page script puts in that member as a
  // Float32Array before its listeners see the payload. The page delivers the plain event
  // `leadName` (none when empty) with `leadJson` first.
  void sampleEventDelivered(const QString& leadName, const QString& leadJson, const QString& name,
                            const QString& fieldsJson, const QString& samplesKey, const QString& samplesBase64);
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
