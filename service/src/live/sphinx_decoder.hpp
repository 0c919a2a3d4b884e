// Thin RAII wrapper over one CMU PocketSphinx decoder (ps_decoder_t and its cmd_ln_t).
// A decoder is not thread-safe: one thread at a time uses it. Decoders share nothing, so
// different threads may use different decoders at once. Loads are serialised inside load():
// the library keeps process-wide state (its log stream) that loading touches.
// Why each decoder loads its own models (about 93 MiB: acoustic model and dictionary 28, the
// n-gram model 33, the search built on it 32): the library has no way to hand a decoder an
// acoustic model or dictionary already loaded, and an n-gram model attached to several
// decoders (ps_set_lm) keeps a scoring cache that every lookup writes, so decoders sharing it
// could only decode one at a time — the two tracks of a meeting then took 2.8 times as long.
#pragma once

#include <expected>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct ps_decoder_s;
struct cmd_ln_s;

namespace kestova {

struct SphinxModel {
  std::filesystem::path acoustic;    // folder of the acoustic model (-hmm)
  std::filesystem::path language;    // n-gram language model (-lm)
  std::filesystem::path dictionary;  // pronunciation dictionary (-dict)
};

// The English model of the Debian package pocketsphinx-en-us, under the modeldir of the
// pkg-config module this service was built against.
[[nodiscard]] SphinxModel debian_english_model();
[[nodiscard]] bool model_installed(const SphinxModel& model);

struct SphinxWord {
  std::string word;
  int start_frame = 0;  // 10 ms frames from the start of the utterance
  int end_frame = 0;
};

class SphinxDecoder final {
 public:
  // Loads the model: takes a second or so and tens of megabytes.
  [[nodiscard]] static std::expected<SphinxDecoder, std::string> load(const SphinxModel& model);

  // Voice-activity detection runs inside the decoder: silence between utterances is dropped.
  void start_utterance();
  void process(std::span<const std::int16_t> samples);
  [[nodiscard]] bool in_speech() const;
  void end_utterance();
  // Best words so far (during an utterance) or of the ended utterance; fillers left out.
  [[nodiscard]] std::string hypothesis() const;
  [[nodiscard]] std::vector<SphinxWord> words() const;

 private:
  struct FreeDecoder {
    void operator()(ps_decoder_s* ps) const;
  };
  struct FreeConfig {
    void operator()(cmd_ln_s* config) const;
  };
  SphinxDecoder(std::unique_ptr<cmd_ln_s, FreeConfig> config, std::unique_ptr<ps_decoder_s, FreeDecoder> decoder)
      : config_(std::move(config)), decoder_(std::move(decoder)) {}

  std::unique_ptr<cmd_ln_s, FreeConfig> config_;
  std::unique_ptr<ps_decoder_s, FreeDecoder> decoder_;
};

}  // namespace kestova
