// A recogniser that "hears" a script: per track, a list of utterances that it reveals
// word by word as voiced audio arrives, then settles one final result per utterance.
// Blocks whose RMS lies below the silence threshold are skipped.
//
// Script file (JSON):
//   {"tracks": {"mic": [{"text": "…", "speaker": "You"}, …], "system": […]},
//    "words_per_chunk": 1, "silence_rms": 0.005}
// An empty script recognises nothing.
#pragma once

#include "live/recogniser.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace kestova {

struct ScriptUtterance {
  std::vector<std::string> words;
  std::string speaker;
};

struct Script {
  std::map<std::string, std::vector<ScriptUtterance>> tracks;
  std::size_t words_per_chunk = 1;
  double silence_rms = 0.005;  // full scale = 1.0
};

// Throws std::runtime_error with a readable reason when the file is unusable.
[[nodiscard]] Script load_script(const std::filesystem::path& path);
[[nodiscard]] Script parse_script(const std::string& text);

class ScriptedRecogniser final : public Recogniser {
 public:
  explicit ScriptedRecogniser(Script script) : script_(std::move(script)) {}
  [[nodiscard]] std::expected<std::unique_ptr<RecogniserSession>, RecogniserProblem> open(
      const RecogniserStart& start) override;

 private:
  Script script_;
};

}  // namespace kestova
