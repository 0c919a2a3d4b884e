#pragma once
// UTF-8 text of the core as Qt strings.
#include <QString>
#include <string_view>

namespace kestova::shell {

[[nodiscard]] inline QString qstr(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace kestova::shell
