#pragma once
// Letter case of any script, for comparing names the way a user reads them: "É" and "é" are the
// same name, as "A" and "a" are.
#include <string>
#include <string_view>

namespace kestova::unicode {

// `text` with every letter in its case-folded form (simple folding: one code point for one,
// so "ß" stays itself while "Σ", "σ" and "ς" all fold together). Invalid UTF-8 becomes U+FFFD.
[[nodiscard]] std::string fold_case(std::string_view text);

}  // namespace kestova::unicode
