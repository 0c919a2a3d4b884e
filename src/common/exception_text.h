#pragma once
// A line's worth of what a caught exception says, for `catch (...)` blocks that log it.
#include <string>

namespace kestova {

// The exception being handled: its what() when it is a std::exception, else
// "unknown exception"; "no exception" outside a handler.
[[nodiscard]] std::string current_exception_text();

}  // namespace kestova
