#include "common/case_fold.h"

#include <locale.h>
#include <wctype.h>

#include "common/unicode_text.h"

namespace kestova::unicode {
namespace {

// The C library's Unicode character classes, whatever locale the program runs in.
locale_t unicode_ctype() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

char32_t fold(char32_t cp, locale_t locale) {
  if (locale == static_cast<locale_t>(nullptr)) return cp < 0x80 && cp >= U'A' && cp <= U'Z' ? cp + 32 : cp;
  // Lower of upper joins the letters that share an upper case (final sigma with sigma).
  return static_cast<char32_t>(towlower_l(towupper_l(static_cast<wint_t>(cp), locale), locale));
}

}  // namespace

std::string fold_case(std::string_view text) {
  const locale_t locale = unicode_ctype();
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Decoded step = decode_at(text, at);
    append_utf8(out, fold(step.code_point, locale));
    at += step.length;
  }
  return out;
}

}  // namespace kestova::unicode
