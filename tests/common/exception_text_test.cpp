/*
 * Checks the text for the exception being handled: what() for standard exceptions and fixed words
 * for other types or none.
 */
#include "common/exception_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <system_error>

namespace kestova {
namespace {

// The text is taken inside the catch block, because an exception is current only while its handler
// runs.
std::string text_of(const std::function<void()>& thrower) {
  try {
    thrower();
  } catch (...) {
    return current_exception_text();
  }
  return "nothing thrown";
}

TEST(ExceptionText, NamesWhatWasCaught) {
  EXPECT_EQ(text_of([] { throw std::runtime_error("disk full"); }), "disk full");
  EXPECT_EQ(text_of([] { throw std::system_error(std::make_error_code(std::errc::timed_out), "connect"); }),
            "connect: " + std::make_error_code(std::errc::timed_out).message());
  EXPECT_EQ(text_of([] { throw 42; }), "unknown exception");
  EXPECT_EQ(text_of([] { throw "a bare string"; }), "unknown exception");
}

TEST(ExceptionText, SaysSoOutsideAHandler) { EXPECT_EQ(current_exception_text(), "no exception"); }

}  // namespace
}  // namespace kestova
