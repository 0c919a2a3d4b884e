// Offline English recognition with CMU PocketSphinx: one decoder per track of a meeting,
// loaded on the first audio of that track. The decoder's voice-activity detection cuts the
// audio into utterances; each gets partial results while it runs and one final at its end.
// Speakers are "You" on the microphone track and "Others" on the system track.
#pragma once

#include "live/recogniser.hpp"
#include "live/sphinx_decoder.hpp"

namespace kestova {

class PocketSphinxRecogniser final : public Recogniser {
 public:
  explicit PocketSphinxRecogniser(SphinxModel model) : model_(std::move(model)) {}
  [[nodiscard]] std::expected<std::unique_ptr<RecogniserSession>, RecogniserProblem> open(
      const RecogniserStart& start) override;

 private:
  SphinxModel model_;
};

}  // namespace kestova
