#pragma once
// UTF-8 text of the core as Qt strings.
#include <QString>
#include <QUrl>
#include <string>
#include <string_view>

namespace kestova::shell {

[[nodiscard]] inline QString qstr(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "scheme://host[:port]" of a page's URL, the port only where the URL names one.
[[nodiscard]] inline std::string origin_text(const QUrl& url) {
  std::string origin = url.scheme().toStdString() + "://" + url.host().toStdString();
  if (url.port() != -1) origin += ":" + std::to_string(url.port());
  return origin;
}

}  // namespace kestova::shell
