#include "live/pocketsphinx_recogniser.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>

namespace kestova {
namespace {

constexpr std::int64_t kFrameMs = 10;
// The decoder is fed, and asked whether speech goes on, every 128 ms of a track's audio counted
// from its start, whatever blocks it arrives in: the steps pocketsphinx_continuous takes through
// a file. Where an utterance ends decides what the next one starts with, and asking more often
// ends utterances at other places than the recogniser's own tool does, with other words.
constexpr std::size_t kStepSamples = 2048;
// The decoder keeps this much audio from before the moment it decides speech has begun.
constexpr std::int64_t kPrespeechMs = 200;

class TrackDecoder {
 public:
  TrackDecoder(std::string track, SphinxDecoder decoder) : track_(std::move(track)), decoder_(std::move(decoder)) {
    decoder_.start_utterance();
  }

  void feed(std::int64_t timestamp_ms, std::span<const std::int16_t> samples, std::vector<RecognisedText>& out) {
    // The decoder numbers its frames from its first audio on; a gap in the meeting's audio
    // (lost chunks, a pause) moves where its frames lie in meeting time, so what came before
    // the gap is decoded first.
    const std::int64_t end_ms = timestamp_ms + std::int64_t(samples.size()) / 16;
    if (!frame_zero_ms_) {
      frame_zero_ms_ = timestamp_ms;
    } else if (timestamp_ms != received_ms_) {
      flush(out);
      *frame_zero_ms_ += timestamp_ms - received_ms_;
    }
    received_ms_ = end_ms;
    pending_.insert(pending_.end(), samples.begin(), samples.end());
    std::size_t at = 0;
    for (; pending_.size() - at >= kStepSamples; at += kStepSamples)
      step(std::span(pending_).subspan(at, kStepSamples),
           end_ms - std::int64_t(pending_.size() - at - kStepSamples) / 16, out);
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(at));
    if (speech_from_ms_) partial(out);
  }

  void finish(std::vector<RecognisedText>& out) {
    flush(out);
    if (speech_from_ms_) settle(out);
  }

 private:
  void flush(std::vector<RecognisedText>& out) {
    if (!pending_.empty()) step(pending_, received_ms_, out);
    pending_.clear();
  }

  // One step of audio, ending at meeting time heard_ms.
  void step(std::span<const std::int16_t> samples, std::int64_t heard_ms, std::vector<RecognisedText>& out) {
    decoder_.process(samples);
    heard_ms_ = heard_ms;
    const bool speech = decoder_.in_speech();
    if (speech && !speech_from_ms_) speech_from_ms_ = std::max(settled_ms_, heard_ms_ - kPrespeechMs);
    if (!speech && speech_from_ms_) settle(out);
  }

  void partial(std::vector<RecognisedText>& out) {
    auto text = decoder_.hypothesis();
    if (text.empty() || text == last_partial_) return;
    last_partial_ = text;
    out.push_back(result(std::move(text), *speech_from_ms_, heard_ms_, false));
  }

  // Ends the utterance and reports it, timed by its first and last words.
  void settle(std::vector<RecognisedText>& out) {
    decoder_.end_utterance();
    const auto words = decoder_.words();
    auto text = decoder_.hypothesis();
    std::int64_t start = *speech_from_ms_, end = heard_ms_;
    speech_from_ms_.reset();
    last_partial_.clear();
    decoder_.start_utterance();
    if (text.empty()) return;
    if (!words.empty()) {
      start = *frame_zero_ms_ + words.front().start_frame * kFrameMs;
      end = *frame_zero_ms_ + (words.back().end_frame + 1) * kFrameMs;
    }
    start = std::clamp(start, settled_ms_, heard_ms_);
    end = std::clamp(end, start + 1, std::max(heard_ms_, start + 1));
    settled_ms_ = end;
    out.push_back(result(std::move(text), start, end, true));
  }

  RecognisedText result(std::string text, std::int64_t start, std::int64_t end, bool final) const {
    return RecognisedText{track_, std::move(text), track_ == "mic" ? "You" : "Others", start, end, final};
  }

  std::string track_;
  SphinxDecoder decoder_;
  std::optional<std::int64_t> frame_zero_ms_;   // meeting time of the decoder's frame 0
  std::optional<std::int64_t> speech_from_ms_;  // set while an utterance runs: about where it began
  std::vector<std::int16_t> pending_;           // received, short of a whole step
  std::int64_t received_ms_ = 0;                // end of the audio received so far
  std::int64_t heard_ms_ = 0;                   // end of the audio fed to the decoder so far
  std::int64_t settled_ms_ = 0;                 // end of the last final: the next one starts no earlier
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
