/*
 * Writes sample events as compact JSON text, putting the numbers straight into the output string
 * instead of building a JSON array first.
 */
#include "lib/sample_event.h"

#include <charconv>
#include <cmath>

namespace kestova {

void append_samples_json(std::string& out, std::span<const float> samples) {
  // The longest shortest form of a float ("-1.1754944e-38") and a comma fit in 16 characters.
  constexpr std::size_t kWidest = 16;
  const std::size_t start = out.size();
  // Makes room for the widest case, brackets included, so the loop needs no growth checks. For 0.5
  // and NaN that is 34 characters; "[0.5,null]" uses 10 and the final resize drops the rest.
  out.resize(start + 2 + samples.size() * kWidest);
  char* next = out.data() + start;
  char* const end = out.data() + out.size();
  *next++ = '[';
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (i > 0) *next++ = ',';
    if (std::isfinite(samples[i])) {
      next = std::to_chars(next, end, samples[i]).ptr;
    } else {
      next = std::copy_n("null", 4, next);
    }
  }
  *next++ = ']';
  out.resize(static_cast<std::size_t>(next - out.data()));
}

std::string sample_event_json(const SampleEvent& event) {
  std::string out = "{";
  bool first = true;
  for (auto field = event.fields.begin(); field != event.fields.end(); ++field) {
    if (!first) out += ',';
    first = false;
    out += Json(field.key()).dump();
    out += ':';
    if (field.key() == event.samples_key) {
      append_samples_json(out, event.samples);
    } else {
      // Invalid UTF-8 in a value is replaced, where the default handler would throw.
      out += field.value().dump(-1, ' ', false, Json::error_handler_t::replace);
    }
  }
  out += '}';
  return out;
}

}  // namespace kestova
