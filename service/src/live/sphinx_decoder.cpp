#include "live/sphinx_decoder.hpp"

#include <pocketsphinx.h>
#include <sphinxbase/err.h>

#include <mutex>

namespace kestova {
namespace {

// PocketSphinx logs every step of loading and decoding to one log stream of the whole
// process (stderr unless told otherwise); the service's own log says what matters. The stream
// is switched off once, before the first load. A decoder's own "-logfn" setting would reopen
// that shared stream on each load and close the previous one while another thread may still be
// writing to it, so no decoder is given one.
void silence_library_log() {
  // The log target set here is shared by the whole process, so once is enough however many
  // decoders are loaded.
  static std::once_flag once;
  std::call_once(once, [] { err_set_logfp(nullptr); });
}

// Loading reads the library's process-wide state (the log stream, the argument parser's
// tables); one load at a time keeps it consistent. Decoding needs no such lock.
std::mutex& load_mutex() {
  static std::mutex mutex;
  return mutex;
}

// Markers such as "<sil>" or "[NOISE]" stand for silence and sounds, not for spoken words.
bool filler(const char* word) { return word[0] == '<' || word[0] == '['; }

// "read(2)" names the second pronunciation of "read".
std::string without_variant(std::string word) {
  if (auto paren = word.find('('); paren != std::string::npos && !word.empty() && word.back() == ')')
    word.resize(paren);
  return word;
}

}  // namespace

SphinxModel debian_english_model() {
  const std::filesystem::path dir = std::filesystem::path(KESTOVA_SPHINX_MODEL_DIR) / "en-us";
  return {dir / "en-us", dir / "en-us.lm.bin", dir / "cmudict-en-us.dict"};
}

// Checks only that the paths exist with the right kind; load can still fail on their contents.
bool model_installed(const SphinxModel& model) {
  return std::filesystem::is_directory(model.acoustic) && std::filesystem::is_regular_file(model.language) &&
         std::filesystem::is_regular_file(model.dictionary);
}

void SphinxDecoder::FreeDecoder::operator()(ps_decoder_s* ps) const { ps_free(ps); }
void SphinxDecoder::FreeConfig::operator()(cmd_ln_s* config) const { cmd_ln_free_r(config); }

std::expected<SphinxDecoder, std::string> SphinxDecoder::load(const SphinxModel& model) {
  silence_library_log();
  std::lock_guard lock(load_mutex());
  std::unique_ptr<cmd_ln_s, FreeConfig> config(cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", model.acoustic.c_str(),
                                                           "-lm", model.language.c_str(), "-dict",
                                                           model.dictionary.c_str(), nullptr));
  if (!config) return std::unexpected("the speech model settings were refused");
  std::unique_ptr<ps_decoder_s, FreeDecoder> decoder(ps_init(config.get()));
  if (!decoder)
    return std::unexpected("the speech model in " + model.acoustic.parent_path().string() + " could not be loaded");
  return SphinxDecoder(std::move(config), std::move(decoder));
}

void SphinxDecoder::start_utterance() { ps_start_utt(decoder_.get()); }

void SphinxDecoder::process(std::span<const std::int16_t> samples) {
  // The two flags say that the search runs right away, and that this block is only part of the
  // utterance.
  ps_process_raw(decoder_.get(), samples.data(), samples.size(), FALSE, FALSE);
}

bool SphinxDecoder::in_speech() const { return ps_get_in_speech(decoder_.get()) != 0; }

void SphinxDecoder::end_utterance() { ps_end_utt(decoder_.get()); }

std::string SphinxDecoder::hypothesis() const {
  const char* hyp = ps_get_hyp(decoder_.get(), nullptr);
  // The library returns null when it has no hypothesis yet; that becomes an empty string.
  return hyp ? std::string(hyp) : std::string();
}

std::vector<SphinxWord> SphinxDecoder::words() const {
  std::vector<SphinxWord> out;
  // ps_seg_next frees the iterator when it reaches the end, so a loop that stopped early would
  // have to call ps_seg_free itself.
  for (ps_seg_t* seg = ps_seg_iter(decoder_.get()); seg; seg = ps_seg_next(seg)) {
    const char* word = ps_seg_word(seg);
    if (!word || filler(word)) continue;
    SphinxWord w{without_variant(word)};
    ps_seg_frames(seg, &w.start_frame, &w.end_frame);
    out.push_back(std::move(w));
  }
  return out;
}

}  // namespace kestova
