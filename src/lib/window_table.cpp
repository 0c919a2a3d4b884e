/*
 * Finds a window's row by exact, case-sensitive label; nullptr means no row.
 */
#include "lib/window_table.h"

namespace kestova {

const WindowDefinition* find_window_definition(std::string_view label) {
  for (const auto& def : kWindowTable) {
    if (def.label == label) return &def;
  }
  return nullptr;
}

}  // namespace kestova
