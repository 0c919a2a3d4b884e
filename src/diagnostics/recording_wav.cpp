#include "diagnostics/recording_wav.h"

namespace kestova::diagnostics {
namespace {

constexpr std::uint16_t kPcmFormat = 1;
constexpr std::uint16_t kChannels = 1;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint16_t kBlockAlign = kChannels * kBitsPerSample / 8;
constexpr std::uint32_t kByteRate = kRecordingSampleRate * kBlockAlign;

std::uint32_t read_le(std::string_view bytes, std::size_t at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  return value;
}

void write_le(std::string& out, std::uint32_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

bool is_recording_format(std::string_view fmt) {
  return read_le(fmt, 0, 2) == kPcmFormat && read_le(fmt, 2, 2) == kChannels &&
         read_le(fmt, 4, 4) == kRecordingSampleRate && read_le(fmt, 8, 4) == kByteRate &&
         read_le(fmt, 12, 2) == kBlockAlign && read_le(fmt, 14, 2) == kBitsPerSample;
}

}  // namespace

std::optional<RecordingDataChunk> find_recording_data(std::string_view head) {
  if (head.size() < 12 || head.substr(0, 4) != "RIFF" || head.substr(8, 4) != "WAVE") return std::nullopt;
  bool format_ok = false;
  std::uint64_t at = 12;
  while (at + 8 <= head.size()) {
    const std::string_view id = head.substr(at, 4);
    const std::uint32_t size = read_le(head, at + 4, 4);
    const std::uint64_t body = at + 8;
    if (id == "fmt ") {
      if (size < 16 || body + 16 > head.size()) return std::nullopt;
      format_ok = is_recording_format(head.substr(body, 16));
      if (!format_ok) return std::nullopt;
    } else if (id == "data") {
      if (!format_ok) return std::nullopt;
      return RecordingDataChunk{body, size};
    }
    at = body + size + (size & 1);
  }
  return std::nullopt;
}

std::optional<RecordingLayout> parse_recording_wav(std::string_view head, std::uint64_t file_size) {
  const auto data = find_recording_data(head);
  if (!data || data->declared_bytes % kBlockAlign != 0 || data->data_offset + data->declared_bytes > file_size) {
    return std::nullopt;
  }
  return RecordingLayout{data->data_offset, data->declared_bytes};
}

std::uint64_t recording_riff_size(std::uint64_t data_offset, std::uint64_t data_bytes) {
  return data_offset + data_bytes - 8;
}

std::string recording_size_field(std::uint32_t value) {
  std::string field;
  write_le(field, value, 4);
  return field;
}

std::string recording_wav_header(std::uint32_t data_bytes) {
  std::string header;
  header.reserve(kRecordingHeaderBytes);
  header += "RIFF";
  write_le(header, static_cast<std::uint32_t>(kRecordingHeaderBytes - 8) + data_bytes, 4);
  header += "WAVEfmt ";
  write_le(header, 16, 4);
  write_le(header, kPcmFormat, 2);
  write_le(header, kChannels, 2);
  write_le(header, kRecordingSampleRate, 4);
  write_le(header, kByteRate, 4);
  write_le(header, kBlockAlign, 2);
  write_le(header, kBitsPerSample, 2);
  header += "data";
  write_le(header, data_bytes, 4);
  return header;
}

}  // namespace kestova::diagnostics
