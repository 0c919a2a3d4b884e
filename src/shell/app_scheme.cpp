/*
 * Declares the program's own URL scheme and answers its requests from the embedded assets. Each
 * request is checked for method and host, looked up by path, decompressed and sent with the
 * asset's MIME type. Each check that fails ends the job with an error code of its own kind.
 */
#include "shell/app_scheme.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "assets/embedded_assets.h"
#include "lib/identity.h"

namespace kestova::shell {

void register_app_scheme() {
  QWebEngineUrlScheme scheme(QByteArray::fromStdString(std::string(identity::kAppScheme)));
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  // SecureScheme makes the pages a secure context, which some web features require; CorsEnabled
  // lets the scheme take part in cross-origin requests.
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(scheme);
}

void AssetSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  if (job->requestMethod() != "GET") {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  const QUrl url = job->requestUrl();
  if (url.host() != QStringLiteral("localhost")) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  const assets::EmbeddedAsset* asset = assets::find_asset(url.path().toStdString());
  if (asset == nullptr) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  auto content = assets::decompress(*asset);
  if (!content) {
    job->fail(QWebEngineUrlRequestJob::RequestFailed);
    return;
  }
  // The engine reads the buffer after this method returns, so it lives on the heap and the job, as
  // its parent, deletes it.
  auto* buffer = new QBuffer(job);
  buffer->setData(QByteArray::fromStdString(*content));
  buffer->open(QIODevice::ReadOnly);
  job->reply(QByteArray(asset->mime_type.data(), static_cast<qsizetype>(asset->mime_type.size())), buffer);
}

}  // namespace kestova::shell
