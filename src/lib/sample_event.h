#pragma once
// An event whose payload carries one block of 32-bit float samples next to its other fields.
// The samples travel as floats until a shell writes them in the form its receivers read (the
// JSON-lines tool as numbers, the pages as a Float32Array), so no block is built as a JSON
// document only to be written out again.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.h"

namespace kestova {

struct SampleEvent {
  // The payload's fields in their order, an object. The member named `samples_key` holds null
  // and stands for the samples.
  Json fields;
  std::string_view samples_key;  // a constant of the emitter
  std::vector<float> samples;
};

// Appends `samples` as a JSON array of numbers: each float's shortest decimal form, null when
// it is not finite.
void append_samples_json(std::string& out, std::span<const float> samples);

// The whole payload as JSON text, the samples as numbers in place of their stand-in.
[[nodiscard]] std::string sample_event_json(const SampleEvent& event);

}  // namespace kestova
