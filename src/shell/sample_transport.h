#pragma once
// How a block of samples travels to the pages: as base64 of the 32-bit floats next to the
// event's JSON fields, which the page script turns into a Float32Array. Far cheaper on both
// sides than the same block as JSON numbers.
#include <QString>
#include <span>

namespace kestova::shell {

// An event with samples as the page bridge sends it, with the event that goes just before it,
// if any, in the same message.
struct PageSampleEvent {
  QString lead_name;  // empty when no event goes before
  QString lead_json;
  QString name;
  QString fields_json;  // the payload's fields; the member `samples_key` holds null
  QString samples_key;
  QString samples_base64;
};

// Base64 of the samples' bytes in this machine's byte order (the page that decodes them runs on
// the same machine). A sample that is not finite is sent as 0, which is what the page read for
// the null of the JSON form.
[[nodiscard]] QString samples_base64(std::span<const float> samples);

}  // namespace kestova::shell
