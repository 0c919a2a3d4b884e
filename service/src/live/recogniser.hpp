// Speech recogniser interface of the live transcript socket. One session per live
// meeting; the socket feeds it 200 ms blocks of 16 kHz mono PCM per track and sends on
// whatever it recognises. Sessions are used by one thread at a time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kestova {

struct RecognisedText {
  std::string track;
  std::string text;
  std::string speaker;
  std::int64_t start_ms = 0;
  std::int64_t end_ms = 0;
  bool is_final = false;
};

struct RecogniserStart {
  std::int64_t meeting_id = 0;
  std::string language;                            // "auto", "zh" or "en"
  std::map<std::string, std::size_t> finals_done;  // per track: utterances already final (resumed meetings)
};

class RecogniserSession {
 public:
  virtual ~RecogniserSession() = default;
  // One block of audio of a track, starting at timestamp_ms of meeting audio time.
  virtual std::vector<RecognisedText> on_audio(const std::string& track, std::int64_t timestamp_ms,
                                               std::span<const std::int16_t> samples) = 0;
  // The meeting ends: settle whatever is still open.
  virtual std::vector<RecognisedText> finish() = 0;
};

class Recogniser {
 public:
  virtual ~Recogniser() = default;
  [[nodiscard]] virtual std::unique_ptr<RecogniserSession> open(const RecogniserStart& start) = 0;
};

}  // namespace kestova
