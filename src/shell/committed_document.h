#pragma once
// Which document a window's main frame shows, as that document itself reports it.
//
// The web view's URL is the address it is heading to: during a navigation it already names the
// next page while the previous document still runs and can still call. So the origin of a
// caller is read from the committed document (its `location`, from an isolated script world the
// page's own scripts cannot reach), once per document, and holds only while the window's address
// agrees with it. A navigation makes the origin unknown again; calls then wait until the
// document that runs is identified, and are refused while it cannot be (the window's address
// belongs to a page that is still on its way).
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWebEnginePage;

namespace kestova::shell {

class CommittedDocument final : public QObject {
  Q_OBJECT
 public:
  explicit CommittedDocument(QWebEnginePage& page);

  // Calls `use` with the origin of the document that runs now ("scheme://host[:port]"), or with
  // nothing when the window is between two documents. At once when the document is known,
  // otherwise once it has been asked. Main thread.
  void with_origin(std::function<void(std::optional<std::string> origin)> use);

 private:
  void forget();
  void ask_document();
  void settle(quint64 generation, const QString& location);

  QPointer<QWebEnginePage> page_;
  std::optional<std::string> origin_;
  quint64 generation_ = 0;
  bool asking_ = false;
  struct Waiting {
    quint64 generation;
    std::function<void(std::optional<std::string>)> use;
  };
  std::vector<Waiting> waiting_;
};

}  // namespace kestova::shell
