// The safe file name of any input is a non-empty, valid UTF-8 name of at most 83 characters,
// without reserved or control characters, white space runs or outer white space, ending in ".md".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/unicode_text.h"
#include "diagnostics/safe_file_name.h"

namespace {

namespace unicode = kestova::unicode;

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view wished(reinterpret_cast<const char*>(data), size);
  const std::string name = kestova::diagnostics::safe_file_name(wished);

  check(unicode::is_valid_utf8(name));
  check(unicode::trim_white_space(name) == name);
  check(name.size() >= 3);
  const std::string_view extension = std::string_view(name).substr(name.size() - 3);
  check(extension[0] == '.' && (extension[1] | 0x20) == 'm' && (extension[2] | 0x20) == 'd');

  std::size_t characters = 0;
  bool previous_space = false;
  for (std::size_t at = 0; at < name.size();) {
    const unicode::Decoded step = unicode::decode_at(name, at);
    const char32_t cp = step.code_point;
    check(cp >= 32 && !(cp >= 127 && cp <= 159));
    check(std::u32string_view(U"\"*/:<>?\\|").find(cp) == std::u32string_view::npos);
    const bool space = unicode::is_white_space(cp);
    check(!space || cp == U' ');
    check(!(space && previous_space));
    previous_space = space;
    ++characters;
    at += step.length;
  }
  check(characters <= 83);
  return 0;
}
