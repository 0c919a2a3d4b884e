#pragma once
// The WAV files of meeting recordings: 16 kHz, mono, 16-bit PCM.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestova::diagnostics {

inline constexpr std::uint32_t kRecordingSampleRate = 16'000;
inline constexpr std::size_t kRecordingHeaderBytes = 44;
// The most sample bytes a RIFF file can describe next to the canonical header.
inline constexpr std::uint64_t kRecordingMaxDataBytes = 0xFFFF'FFFFull - (kRecordingHeaderBytes - 8);

// Where the samples of a recording lie in its file.
struct RecordingLayout {
  std::uint64_t data_offset;
  std::uint32_t data_bytes;
};

// Where the data chunk of a recording begins and the sample bytes its header declares.
struct RecordingDataChunk {
  std::uint64_t data_offset;
  std::uint32_t declared_bytes;
};

// Reads the chunks of a RIFF/WAVE file from `head` (its first bytes) up to its data chunk.
// Answers the data chunk when the format is 16 kHz mono 16-bit PCM, whatever its declared size
// and the file's length; nothing otherwise.
[[nodiscard]] std::optional<RecordingDataChunk> find_recording_data(std::string_view head);

// Reads the chunks of a RIFF/WAVE file from `head` (its first bytes; the whole file is
// `file_size` bytes long). Answers the place of the samples when the format is 16 kHz mono
// 16-bit PCM and the data chunk lies wholly inside the file; nothing otherwise.
[[nodiscard]] std::optional<RecordingLayout> parse_recording_wav(std::string_view head, std::uint64_t file_size);

// The RIFF size field (at offset 4) of a file whose samples end the file.
[[nodiscard]] std::uint64_t recording_riff_size(std::uint64_t data_offset, std::uint64_t data_bytes);

// `value` as the four little-endian bytes of a WAV size field.
[[nodiscard]] std::string recording_size_field(std::uint32_t value);

// The canonical 44-byte header of a recording holding `data_bytes` bytes of samples.
[[nodiscard]] std::string recording_wav_header(std::uint32_t data_bytes);

}  // namespace kestova::diagnostics
