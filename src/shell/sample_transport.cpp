/*
 * Copies the floats into a byte array, with NaN and infinities zeroed, and encodes it.
 */
#include "shell/sample_transport.h"

#include <QByteArray>
#include <cmath>
#include <cstring>

namespace kestova::shell {

QString samples_base64(std::span<const float> samples) {
  // The loop fills every byte; two samples make 8 bytes and 12 base64 characters.
  QByteArray bytes(static_cast<qsizetype>(samples.size_bytes()), Qt::Uninitialized);
  char* out = bytes.data();
  for (float sample : samples) {
    const float sent = std::isfinite(sample) ? sample : 0.0f;
    std::memcpy(out, &sent, sizeof sent);
    out += sizeof sent;
  }
  return QString::fromLatin1(bytes.toBase64());
}

}  // namespace kestova::shell
