/*
 * Joins the line and its break into one buffer before a single fwrite to stderr.
 */
#include "kestova_api/diagnostic_line.h"

#include <cstdio>

#include "lib/text.h"

namespace kestova::kestova_api {

void write_diagnostic_line(std::string_view line) {
  const std::string text = text::concat(line, '\n');
  (void)std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace kestova::kestova_api
