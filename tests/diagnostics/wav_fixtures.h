#pragma once
// Recordings as the interface sends them: WAV files of 16-bit samples, base64 encoded.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/base64.h"

namespace kestova::testing {

struct WavFormat {
  std::uint32_t sample_rate = 16'000;
  std::uint16_t channels = 1;
};

inline void put_le(std::string& out, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline std::uint32_t get_le(std::string_view bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = 0; i < width; ++i) value |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
  return value;
}

// A PCM WAV file; `extra_chunk` (a whole chunk) goes between "fmt " and "data".
inline std::string make_wav(const std::vector<std::int16_t>& samples, WavFormat format = {},
                            std::string_view extra_chunk = {}) {
  std::string data;
  for (std::int16_t s : samples) put_le(data, static_cast<std::uint16_t>(s), 2);
  std::string wav = "RIFF";
  put_le(wav, static_cast<std::uint32_t>(36 + extra_chunk.size() + data.size()), 4);
  wav += "WAVEfmt ";
  put_le(wav, 16, 4);
  put_le(wav, 1, 2);
  put_le(wav, format.channels, 2);
  put_le(wav, format.sample_rate, 4);
  put_le(wav, format.sample_rate * format.channels * 2, 4);
  put_le(wav, format.channels * 2, 2);
  put_le(wav, 16, 2);
  wav += extra_chunk;
  wav += "data";
  put_le(wav, static_cast<std::uint32_t>(data.size()), 4);
  return wav + data;
}

// The tests send recordings the way the interface does.
using ::kestova::encode_base64;

// What a stored recording says about itself, read straight from its bytes.
struct WavReadBack {
  std::string riff_id;
  std::string data_id;
  std::uint32_t riff_size;
  std::uint32_t data_size;
  std::uint32_t sample_rate;
  std::uint16_t channels;
  std::uint16_t bits;
  std::vector<std::int16_t> samples;
};

// Reads a canonical 44-byte-header WAV file.
inline WavReadBack read_back_wav(std::string_view file) {
  WavReadBack wav{std::string(file.substr(0, 4)),
                  std::string(file.substr(36, 4)),
                  get_le(file, 4, 4),
                  get_le(file, 40, 4),
                  get_le(file, 24, 4),
                  static_cast<std::uint16_t>(get_le(file, 22, 2)),
                  static_cast<std::uint16_t>(get_le(file, 34, 2)),
                  {}};
  for (std::size_t at = 44; at + 1 < 44 + std::size_t{wav.data_size} && at + 1 < file.size(); at += 2) {
    wav.samples.push_back(static_cast<std::int16_t>(get_le(file, at, 2)));
  }
  return wav;
}

}  // namespace kestova::testing
