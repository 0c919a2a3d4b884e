#include "shell/committed_document.h"

#include <QWebEnginePage>
#include <QWebEngineScript>
#include <utility>

#include "shell/qt_text.h"

namespace kestova::shell {

CommittedDocument::CommittedDocument(QWebEnginePage& page) : QObject(&page), page_(&page) {
  connect(&page, &QWebEnginePage::loadStarted, this, &CommittedDocument::forget);
  // A navigation the page starts itself shows its new address only once the new document has
  // replaced the old one; a different origin there means a different document.
  connect(&page, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
    if (origin_ && *origin_ != origin_text(url)) forget();
  });
}

void CommittedDocument::forget() {
  origin_.reset();
  ++generation_;
}

void CommittedDocument::with_origin(std::function<void(std::optional<std::string>)> use) {
  if (origin_) {
    use(origin_);
    return;
  }
  waiting_.push_back({generation_, std::move(use)});
  if (!asking_) ask_document();
}

void CommittedDocument::ask_document() {
  if (!page_) return;
  asking_ = true;
  const quint64 generation = generation_;
  QPointer<CommittedDocument> self(this);
  page_->runJavaScript(QStringLiteral("location.href"), QWebEngineScript::ApplicationWorld,
                       [self, generation](const QVariant& location) {
                         if (self) self->settle(generation, location.toString());
                       });
}

void CommittedDocument::settle(quint64 asked, const QString& location) {
  asking_ = false;
  const std::string reported = origin_text(QUrl(location));
  if (asked == generation_ && page_ && reported == origin_text(page_->url())) origin_ = reported;
  std::vector<Waiting> still_waiting;
  for (Waiting& call : std::exchange(waiting_, {})) {
    if (call.generation != generation_) {
      call.use(std::nullopt);  // made by a document that has gone since
    } else if (origin_) {
      call.use(origin_);
    } else if (asked == generation_) {
      call.use(std::nullopt);  // the window is heading to another origin than its document's
    } else {
      still_waiting.push_back(std::move(call));  // the answer came from the previous document
    }
  }
  waiting_ = std::move(still_waiting);
  if (!waiting_.empty()) ask_document();
}

}  // namespace kestova::shell
