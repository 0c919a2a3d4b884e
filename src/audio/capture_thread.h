#pragma once
// What every native capture thread does besides opening its stream: wait for its stop, and end
// in one place whatever went wrong.
#include <exception>
#include <iostream>
#include <stop_token>
#include <string_view>

namespace kestova::audio {

// Blocks until a stop is requested through `stop`.
void wait_until_stopped(std::stop_token stop);

// Runs the thread's `body`; an exception that escapes it is logged with `what` and ends the
// thread quietly.
template <typename Body>
void run_capture(std::string_view what, Body&& body) {
  try {
    body();
  } catch (const std::exception& failure) {
    std::cerr << "[audio] " << what << " capture ended: " << failure.what() << '\n';
  }
}

}  // namespace kestova::audio
