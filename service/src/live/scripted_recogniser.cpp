/*
 * Plays back a prepared script as if it were recognising speech: a block of audio matters only by
 * its track, loudness, length and timestamp, not by what is said in it. parse_script turns JSON
 * text into a Script, open starts a session on it, and on_audio moves that track's TrackState
 * through its utterances. Tracks advance independently of each other, and finish settles whatever
 * was cut off midway.
 */
#include "live/scripted_recogniser.hpp"

#include "live/audio.hpp"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kestova {
namespace {

std::vector<std::string> split_words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string join(const std::vector<std::string>& words, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count && i < words.size(); ++i) {
    if (i) out.push_back(' ');
    out += words[i];
  }
  return out;
}

class ScriptedSession final : public RecogniserSession {
 public:
  ScriptedSession(const Script& script, const RecogniserStart& start) : script_(script) {
    // A new session carries on behind the finals already given: with 2 done on "mic", its third
    // utterance is heard next. A count at or past the end of the list leaves that track with
    // nothing more to say.
    for (const auto& [track, done] : start.finals_done) tracks_[track].next = done;
  }

  std::vector<RecognisedText> on_audio(const std::string& track, std::int64_t timestamp_ms,
                                       std::span<const std::int16_t> samples) override {
    auto it = script_.tracks.find(track);
    if (it == script_.tracks.end()) return {};
    auto& state = tracks_[track];
    // A quiet block returns before any state changes, so silence ahead of an utterance does not
    // move its start_ms. A block exactly at the threshold is heard.
    if (state.next >= it->second.size() || rms(samples) < script_.silence_rms) return {};

    const auto& utterance = it->second[state.next];
    if (state.revealed == 0) state.start_ms = timestamp_ms;
    // 16 samples make a millisecond, so 3200 samples stamped 1000 end at 1200.
    state.end_ms = timestamp_ms + std::int64_t(samples.size()) / 16;
    // Capped at the utterance's length: five words at 2 per chunk are revealed as 2, 4, then 5.
    state.revealed = std::min(utterance.words.size(), state.revealed + script_.words_per_chunk);

    std::vector<RecognisedText> out;
    // The block that reveals the last word yields this partial and then the final with the same
    // text. The partial has to be built first, because settle resets revealed.
    out.push_back(result(track, utterance, state, false));
    if (state.revealed == utterance.words.size()) settle(track, utterance, state, out);
    return out;
  }

  std::vector<RecognisedText> finish() override {
    std::vector<RecognisedText> out;
    for (auto& [track, state] : tracks_) {
      auto it = script_.tracks.find(track);
      // Only an utterance already begun is settled, with just the words heard so far: 2 of 5
      // revealed gives a two-word final.
      if (it == script_.tracks.end() || state.revealed == 0 || state.next >= it->second.size()) continue;
      settle(track, it->second[state.next], state, out);
    }
    return out;
  }

 private:
  struct TrackState {
    std::size_t next = 0;      // utterance being heard
    std::size_t revealed = 0;  // its words heard so far
    std::int64_t start_ms = 0;
    std::int64_t end_ms = 0;
  };

  static RecognisedText result(const std::string& track, const ScriptUtterance& u, const TrackState& s, bool final) {
    return RecognisedText{track, join(u.words, s.revealed), u.speaker, s.start_ms, s.end_ms, final};
  }

  static void settle(const std::string& track, const ScriptUtterance& u, TrackState& s,
                     std::vector<RecognisedText>& out) {
    out.push_back(result(track, u, s, true));
    ++s.next;
    s.revealed = 0;
  }

  // Refers to the script inside the ScriptedRecogniser that opened the session, so that recogniser
  // must outlive it.
  const Script& script_;
  std::map<std::string, TrackState> tracks_;
};

}  // namespace

Script parse_script(const std::string& text) {
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  // With exceptions off, malformed JSON parses to a discarded value, which is not an object and so
  // is refused here too.
  if (!doc.is_object()) throw std::runtime_error("script is not a JSON object");
  Script script;
  // The track lists may also stand at the top level, without a "tracks" wrapper.
  const auto& tracks = doc.contains("tracks") ? doc.at("tracks") : doc;
  if (!tracks.is_object()) throw std::runtime_error("script \"tracks\" must be an object");
  for (const auto& [track, list] : tracks.items()) {
    if (track != "mic" && track != "system") {
      if (!doc.contains("tracks")) continue;  // top-level settings beside the track lists
      throw std::runtime_error("script track must be \"mic\" or \"system\": " + track);
    }
    if (!list.is_array()) throw std::runtime_error("script track " + track + " must be a list of utterances");
    for (const auto& item : list) {
      if (!item.is_object() || !item.contains("text") || !item.at("text").is_string())
        throw std::runtime_error("every utterance of track " + track + " needs a text");
      auto words = split_words(item.at("text").get<std::string>());
      // A blank text adds no utterance, so it takes up no place in the count of finals.
      if (words.empty()) continue;
      script.tracks[track].push_back(ScriptUtterance{std::move(words), item.value("speaker", "")});
    }
  }
  if (doc.contains("words_per_chunk")) {
    const auto& w = doc.at("words_per_chunk");
    // The sign is checked before the conversion to size_t, where -1 would become a huge count.
    if (!w.is_number_integer() || w.get<std::int64_t>() < 1)
      throw std::runtime_error("words_per_chunk must be a positive integer");
    script.words_per_chunk = w.get<std::size_t>();
  }
  if (doc.contains("silence_rms")) {
    const auto& r = doc.at("silence_rms");
    if (!r.is_number() || r.get<double>() < 0) throw std::runtime_error("silence_rms must be a non-negative number");
    script.silence_rms = r.get<double>();
  }
  return script;
}

Script load_script(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read script " + path.string());
  std::stringstream buffer;
  buffer << in.rdbuf();
  try {
    return parse_script(buffer.str());
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(path.string() + ": " + e.what());
  }
}

std::expected<std::unique_ptr<RecogniserSession>, RecogniserProblem> ScriptedRecogniser::open(
    const RecogniserStart& start) {
  return std::make_unique<ScriptedSession>(script_, start);
}

}  // namespace kestova
