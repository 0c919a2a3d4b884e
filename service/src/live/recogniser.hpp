// Speech recogniser interface of the live transcript socket. One session per live
// meeting; the socket feeds it 200 ms blocks of 16 kHz mono PCM per track and sends on
// whatever it recognises. Sessions are used by one thread at a time, never a socket's:
// the recognition pool runs them. A session may throw std::exception when it cannot go on.
#pragma once

#include <cstdint>
#include <expected>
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

// Why a meeting gets no recognition: sent to the client as an "error" message.
struct RecogniserProblem {
  std::string code;
  std::string message;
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
  // Cheap: whatever is slow to load is loaded by the session on its first audio.
  [[nodiscard]] virtual std::expected<std::unique_ptr<RecogniserSession>, RecogniserProblem> open(
      const RecogniserStart& start) = 0;
};

}  // namespace kestova
