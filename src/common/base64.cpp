#include "common/base64.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace kestova {
namespace {

constexpr std::int8_t kNotInAlphabet = -1;
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> make_table() {
  std::array<std::int8_t, 256> table{};
  table.fill(kNotInAlphabet);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  }
  return table;
}

constexpr std::array<std::int8_t, 256> kTable = make_table();

}  // namespace

std::expected<std::string, std::string> decode_base64(std::string_view text) {
  // At most two trailing '=' count as padding; a third stays among the symbols and is refused
  // there.
  std::size_t padding = 0;
  while (padding < 2 && text.size() > padding && text[text.size() - 1 - padding] == '=') ++padding;
  const std::string_view symbols = text.substr(0, text.size() - padding);

  for (std::size_t i = 0; i < symbols.size(); ++i) {
    if (kTable[static_cast<unsigned char>(symbols[i])] == kNotInAlphabet) {
      return std::unexpected("invalid symbol " + std::to_string(static_cast<unsigned char>(symbols[i])) +
                             " at offset " + std::to_string(i));
    }
  }
  // One leftover symbol carries six bits, too few for a byte.
  if (symbols.size() % 4 == 1) return std::unexpected("invalid input length");
  if (padding > 0 && text.size() % 4 != 0) return std::unexpected("invalid padding");

  std::string out;
  out.reserve(symbols.size() / 4 * 3 + 2);
  std::uint32_t bits = 0;
  int bit_count = 0;
  for (char symbol : symbols) {
    // Used bits are not cleared: they shift out of the top, and the mask below hides them. For
    // "TWFu" bit_count reads 6, 12, 10 and 8 at the test, which gives "Man".
    bits = (bits << 6) | static_cast<std::uint32_t>(kTable[static_cast<unsigned char>(symbol)]);
    bit_count += 6;
    if (bit_count >= 8) {
      bit_count -= 8;
      out += static_cast<char>((bits >> bit_count) & 0xFF);
    }
  }
  return out;
}

std::string encode_base64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t j = 0; j < 3; ++j) {
      group = (group << 8) | (j < n ? static_cast<unsigned char>(bytes[i + j]) : 0u);
    }
    for (std::size_t j = 0; j < 4; ++j) out += j <= n ? kAlphabet[(group >> (18 - 6 * j)) & 0x3F] : '=';
  }
  return out;
}

}  // namespace kestova
