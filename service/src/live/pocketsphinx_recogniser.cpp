#include "live/pocketsphinx_recogniser.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>

namespace kestova {
namespace {

constexpr std::int64_t kFrameMs = 10;
constexpr std::size_t kStepSamples = 320;  // 20 ms: how finely utterance starts and ends are timed
// The decoder keeps this much audio from before the moment it decides speech has begun.
constexpr std::int64_t kPrespeechMs = 200;

class TrackDecoder {
 public:
  TrackDecoder(std::string track, SphinxDecoder decoder) : track_(std::move(track)), decoder_(std::move(decoder)) {
    decoder_.start_utterance();
  }

  void feed(std::int64_t timestamp_ms, std::span<const std::int16_t> samples, std::vector<RecognisedText>& out) {
    for (std::size_t at = 0; at < samples.size(); at += kStepSamples) {
      const auto step = samples.subspan(at, std::min(kStepSamples, samples.size() - at));
      decoder_.process(step);
      const std::int64_t now_ms = timestamp_ms + std::int64_t(at + step.size()) / 16;
      const bool speech = decoder_.in_speech();
      if (speech && !origin_ms_) origin_ms_ = std::max(settled_ms_, now_ms - kPrespeechMs);
      if (!speech && origin_ms_) settle(now_ms, out);
      heard_ms_ = now_ms;
    }
    if (origin_ms_) partial(out);
  }

  void finish(std::vector<RecognisedText>& out) {
    if (origin_ms_) settle(heard_ms_, out);
  }

 private:
  void partial(std::vector<RecognisedText>& out) {
    auto text = decoder_.hypothesis();
    if (text.empty() || text == last_partial_) return;
    last_partial_ = text;
    out.push_back(result(std::move(text), *origin_ms_, heard_ms_, false));
  }

  // Ends the utterance and reports it, timed by its first and last words.
  void settle(std::int64_t now_ms, std::vector<RecognisedText>& out) {
    decoder_.end_utterance();
    const auto words = decoder_.words();
    auto text = decoder_.hypothesis();
    const std::int64_t origin = *origin_ms_;
    origin_ms_.reset();
    last_partial_.clear();
    decoder_.start_utterance();
    if (text.empty()) return;
    std::int64_t start = origin, end = now_ms;
    if (!words.empty()) {
      start = origin + words.front().start_frame * kFrameMs;
      end = origin + (words.back().end_frame + 1) * kFrameMs;
    }
    start = std::clamp(start, settled_ms_, now_ms);
    end = std::clamp(end, start + 1, std::max(now_ms, start + 1));
    settled_ms_ = end;
    out.push_back(result(std::move(text), start, end, true));
  }

  RecognisedText result(std::string text, std::int64_t start, std::int64_t end, bool final) const {
    return RecognisedText{track_, std::move(text), track_ == "mic" ? "You" : "Others", start, end, final};
  }

  std::string track_;
  SphinxDecoder decoder_;
  std::optional<std::int64_t> origin_ms_;  // meeting time where the running utterance's frames begin
  std::int64_t settled_ms_ = 0;            // end of the last final: the next one starts no earlier
  std::int64_t heard_ms_ = 0;
  std::string last_partial_;
};

class PocketSphinxSession final : public RecogniserSession {
 public:
  explicit PocketSphinxSession(const SphinxModel& model) : model_(model) {}

  std::vector<RecognisedText> on_audio(const std::string& track, std::int64_t timestamp_ms,
                                       std::span<const std::int16_t> samples) override {
    std::vector<RecognisedText> out;
    if (auto* decoder = decoder_for(track)) decoder->feed(timestamp_ms, samples, out);
    return out;
  }

  std::vector<RecognisedText> finish() override {
    std::vector<RecognisedText> out;
    for (auto& [track, decoder] : tracks_)
      if (decoder) decoder->finish(out);
    return out;
  }

 private:
  // Loaded on first use. A track whose model fails to load throws once, then stays quiet.
  TrackDecoder* decoder_for(const std::string& track) {
    auto [it, fresh] = tracks_.try_emplace(track);
    if (fresh) {
      auto decoder = SphinxDecoder::load(model_);
      if (!decoder) throw std::runtime_error(decoder.error());
      it->second.emplace(track, std::move(*decoder));
    }
    return it->second ? &*it->second : nullptr;
  }

  const SphinxModel& model_;
  std::map<std::string, std::optional<TrackDecoder>> tracks_;
};

}  // namespace

std::expected<std::unique_ptr<RecogniserSession>, RecogniserProblem> PocketSphinxRecogniser::open(
    const RecogniserStart& start) {
  // "auto" lets the recogniser choose, and English is the one language it has.
  if (start.language != "en" && start.language != "auto")
    return std::unexpected(
        RecogniserProblem{"language_not_supported",
                          "Offline transcription understands English only; this meeting's speech is not transcribed."});
  return std::make_unique<PocketSphinxSession>(model_);
}

}  // namespace kestova
