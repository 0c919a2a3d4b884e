#pragma once
// One HTTP exchange on a fresh libcurl easy handle.
//
// Thread rules: a CurlRequest belongs to the thread that uses it; any number of them may run at
// once on different threads. libcurl's global state is initialised once, on first use, under a
// std::call_once. Handles share nothing: no connection cache, no cookie engine, no DNS cache.
//
// Policy of every handle: only http and https (also for redirects), redirects followed (at most
// 10), server certificates and host names always verified, no cookies, no user agent of our own,
// the time-out covering the whole exchange from connecting to the end of the body.
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kestova::kestova_api {

// True when `name` is an HTTP field name and `value` a field value that can be sent as is
// (no control characters other than tab).
[[nodiscard]] bool is_valid_header(std::string_view name, std::string_view value);

class CurlRequest final {
 public:
  struct Failure {
    bool timed_out = false;
    // The head of the final response had arrived: the failure happened while reading the body.
    bool after_head = false;
    std::string message;
  };

  // A handle for `url` with the whole-exchange time-out; the error is libcurl's text.
  [[nodiscard]] static std::expected<CurlRequest, std::string> create(const std::string& url,
                                                                      std::chrono::milliseconds timeout);
  ~CurlRequest();
  CurlRequest(CurlRequest&&) noexcept;
  CurlRequest& operator=(CurlRequest&&) noexcept;

  // One of GET, PUT, POST, PATCH, DELETE; GET when never set.
  void set_method(std::string method);
  // Sends `body` as is, with its length; an empty body goes out as "Content-Length: 0". Without
  // this call nothing is sent after the head.
  void set_body(std::string body);
  // Headers go out in the order added; `is_valid_header` must hold.
  void add_header(std::string_view name, std::string_view value);
  // Hands the received body to `sink` chunk by chunk (on the performing thread) instead of
  // keeping it for body(); a sink that returns false ends the exchange with a failure.
  void set_body_sink(std::function<bool(std::string_view chunk)> sink);
  // Answers a redirect as the final response instead of following it (see redirect_url()).
  void stop_at_redirects();
  // Ends the exchange when less than one byte a second arrives for `window`.
  void fail_when_stalled(std::chrono::seconds window);

  [[nodiscard]] std::expected<void, Failure> perform();

  // After perform, about the final response:
  [[nodiscard]] long status() const;
  // The first value of a header (name case-insensitive), its bytes as received.
  [[nodiscard]] std::optional<std::string> header(const char* name) const;
  [[nodiscard]] const std::string& body() const;
  // Where a redirect that was not followed leads, as an absolute URL.
  [[nodiscard]] std::optional<std::string> redirect_url() const;
  // The body length the response announced; also while the body is arriving (from a sink).
  [[nodiscard]] std::optional<std::uint64_t> content_length() const;
  // When its head had fully arrived; always set after a successful perform.
  [[nodiscard]] std::optional<std::chrono::steady_clock::time_point> head_received_at() const;

 private:
  struct State;
  explicit CurlRequest(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

}  // namespace kestova::kestova_api
