/*
 * Rethrows the exception being handled, so that ordinary catch clauses can tell standard
 * exceptions from all others.
 */
#include "common/exception_text.h"

#include <exception>

namespace kestova {

std::string current_exception_text() {
  const std::exception_ptr current = std::current_exception();
  if (!current) return "no exception";
  try {
    std::rethrow_exception(current);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace kestova
