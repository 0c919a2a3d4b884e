/*
 * Builds the JSON payloads of the audio events. The long status extends the short one, so both
 * begin with the same two fields. Unknown values, such as a missing capture generation or a level
 * that is not finite, are written as null, so their keys are still present.
 */
#include "audio/audio_events.h"

#include <charconv>
#include <cmath>

namespace kestova::audio {
namespace {

Json generation_json(std::optional<std::uint64_t> generation) { return generation ? Json(*generation) : Json(); }

}  // namespace

Json float_json(float value) {
  if (!std::isfinite(value)) return Json();
  // JSON numbers are doubles here; going through the float's shortest text keeps 0.4f from
  // being written as 0.4000000059604645.
  char text[32];
  // to_chars writes no terminating zero, so the end it returns marks where from_chars must stop.
  const auto written = std::to_chars(std::begin(text), std::end(text), value);
  double shortest = 0.0;
  std::from_chars(text, written.ptr, shortest);
  return Json(shortest);
}

Json level_payload(std::string_view source, float level) {
  Json payload = Json::object();
  payload["source"] = source;
  payload["level"] = float_json(level);
  return payload;
}

Json short_status_payload(std::string_view source, std::string_view message) {
  Json payload = Json::object();
  payload["source"] = source;
  payload["message"] = message;
  return payload;
}

Json long_status_payload(std::string_view source, const LongStatus& status) {
  Json payload = short_status_payload(source, status.message);
  payload["capture_generation"] = generation_json(status.capture_generation);
  payload["state"] = status.state;
  payload["reason"] = status.reason;
  return payload;
}

SampleEvent pcm_event(std::vector<float> samples, std::uint32_t sample_rate,
                      std::optional<std::uint64_t> capture_generation) {
  constexpr std::string_view kSamples = "samples";
  Json fields = Json::object();
  // Holds the place of the samples as the first field; the floats themselves travel beside the
  // JSON in the SampleEvent. The key is a view of a string literal, so it stays valid after this
  // function returns.
  fields[kSamples] = nullptr;
  fields["sample_rate"] = sample_rate;
  fields["capture_generation"] = generation_json(capture_generation);
  return SampleEvent{std::move(fields), kSamples, std::move(samples)};
}

}  // namespace kestova::audio
