/*
 * Wraps one libcurl easy handle from set-up to result. create makes the handle and sets its fixed
 * options, the setters store method, body, sink and headers in State or change an option at once,
 * and perform turns the stored parts into options just before the transfer. While it runs,
 * on_header tracks the latest response head and on_body fills body_in or feeds the sink. The
 * accessors then read State or ask the handle. State lives on the heap, so the addresses given to
 * libcurl stay valid when the CurlRequest object is moved.
 */
#include "kestova_api/curl_request.h"

#include <curl/curl.h>
#include <algorithm>
#include <mutex>

#include "common/ascii.h"

namespace kestova::kestova_api {
namespace {

constexpr long kMaxRedirects = 10;

struct EasyCleanup {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListCleanup {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

bool is_token_char(char c) {
  return ascii::is_alnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

}  // namespace

// The cast to unsigned char lets UTF-8 bytes such as 0xC3 through; as negative signed values they
// would fail the range test. CR and LF are refused, so a value cannot begin a header line of its
// own.
bool is_valid_header(std::string_view name, std::string_view value) {
  if (name.empty() || !std::ranges::all_of(name, is_token_char)) return false;
  return std::ranges::all_of(value, [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c == '\t' || (c >= 0x20 && c != 0x7F);
  });
}

struct CurlRequest::State {
  std::unique_ptr<CURL, EasyCleanup> handle;
  std::unique_ptr<curl_slist, ListCleanup> headers;
  bool has_content_type = false;
  std::string method = "GET";
  std::optional<std::string> body_out;
  std::string body_in;
  std::function<bool(std::string_view)> body_sink;
  // The latest complete head (1xx aside), and whether it is a redirect that gets followed.
  bool location_seen = false;
  std::optional<std::chrono::steady_clock::time_point> head_at;
  bool head_redirects = false;
  char error[CURL_ERROR_SIZE] = {};

  void append_header_line(const std::string& line) {
    // Appending to a non-empty list returns the same head, and a failure returns null with the old
    // list intact. release() has to come before reset(), which would otherwise free the list that
    // was just extended.
    curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
    if (grown == nullptr) throw std::bad_alloc();
    (void)headers.release();
    headers.reset(grown);
  }

  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& self = *static_cast<State*>(user);
    const std::size_t length = size * count;
    if (!self.body_sink) {
      self.body_in.append(data, length);
    } else if (!self.body_sink(std::string_view(data, length))) {
      // Makes libcurl abort the transfer, so perform returns a Failure.
      return CURL_WRITEFUNC_ERROR;
    }
    return length;
  }

  // Called once per header line, for each head of the exchange. With a 302 that leads to a 200,
  // the blank line of the first head sets head_at, the next "HTTP/" line clears it, and the second
  // blank line sets it again for the 200.
  static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto& self = *static_cast<State*>(user);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
      self.location_seen = false;
      self.head_at.reset();
    } else if (ascii::starts_with_ignoring_case(line, "location:")) {
      self.location_seen = true;
    } else if (line == "\r\n" || line == "\n") {
      long code = 0;
      curl_easy_getinfo(self.handle.get(), CURLINFO_RESPONSE_CODE, &code);
      // A 1xx head leaves head_at unset, since the real response is still to come.
      if (code >= 200) {
        self.head_at = std::chrono::steady_clock::now();
        // Location decides: a 304 without it counts as a final response.
        self.head_redirects = code / 100 == 3 && self.location_seen;
      }
    }
    return size * count;
  }
};

CurlRequest::CurlRequest(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defaulted here because unique_ptr needs the complete State to delete it.
CurlRequest::~CurlRequest() = default;
CurlRequest::CurlRequest(CurlRequest&&) noexcept = default;
CurlRequest& CurlRequest::operator=(CurlRequest&&) noexcept = default;

std::expected<CurlRequest, std::string> CurlRequest::create(const std::string& url, std::chrono::milliseconds timeout) {
  static std::once_flag global_init;
  static CURLcode global_status = CURLE_OK;
  // The status is static too, so a failed initialisation is not tried again and later calls report
  // the same error.
  std::call_once(global_init, [] { global_status = curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (global_status != CURLE_OK) return std::unexpected(std::string(curl_easy_strerror(global_status)));

  auto state = std::make_unique<State>();
  state->handle.reset(curl_easy_init());
  if (!state->handle) return std::unexpected(std::string("curl_easy_init failed"));
  CURL* h = state->handle.get();

  // Later options are still set after a failure, but rc keeps the first error. NOSIGNAL stops
  // libcurl from using signals for time-outs, which do not go well with several threads. To
  // libcurl a time-out of 0 means no limit.
  const auto configure = [h, &url, timeout]() -> CURLcode {
    CURLcode rc = CURLE_OK;
    const auto set = [&rc](CURLcode step) {
      if (rc == CURLE_OK) rc = step;
    };
    set(curl_easy_setopt(h, CURLOPT_URL, url.c_str()));
    set(curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count())));
    set(curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L));
    set(curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects));
    set(curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L));
    set(curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L));
    return rc;
  };
  if (CURLcode rc = configure(); rc != CURLE_OK) return std::unexpected(std::string(curl_easy_strerror(rc)));
  return CurlRequest(std::move(state));
}

void CurlRequest::set_method(std::string method) { state_->method = std::move(method); }

void CurlRequest::set_body(std::string body) { state_->body_out = std::move(body); }

void CurlRequest::set_body_sink(std::function<bool(std::string_view chunk)> sink) {
  state_->body_sink = std::move(sink);
}

void CurlRequest::stop_at_redirects() { curl_easy_setopt(state_->handle.get(), CURLOPT_FOLLOWLOCATION, 0L); }

// libcurl reports a stall as CURLE_OPERATION_TIMEDOUT, so perform sets timed_out for it just as
// for the whole-exchange limit.
void CurlRequest::fail_when_stalled(std::chrono::seconds window) {
  curl_easy_setopt(state_->handle.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(state_->handle.get(), CURLOPT_LOW_SPEED_TIME, static_cast<long>(window.count()));
}

void CurlRequest::add_header(std::string_view name, std::string_view value) {
  if (ascii::equals_ignoring_case(name, "Content-Type")) state_->has_content_type = true;
  // "Name:" alone would tell libcurl to drop a header; "Name;" sends it with an empty value.
  std::string line(name);
  line += value.empty() ? ";" : ": ";
  line += value;
  state_->append_header_line(line);
}

std::expected<void, CurlRequest::Failure> CurlRequest::perform() {
  State& s = *state_;
  CURL* h = s.handle.get();
  if (s.body_out) {
    // No "Expect: 100-continue" round trip, and no form content type unless one was given.
    s.append_header_line("Expect:");
    if (!s.has_content_type) s.append_header_line("Content-Type:");
    // With an explicit size the body may contain NUL bytes; libcurl would otherwise measure it
    // with strlen.
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(s.body_out->size()));
    // libcurl keeps this pointer without copying, so body_out must not change until the transfer
    // ends. The option also selects POST, which is why just the other methods need a custom name.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, s.body_out->data());
    if (s.method != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, s.method.c_str());
  } else if (s.method != "GET") {
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, s.method.c_str());
  }
  // Has to follow the appends above: the first append creates the list head, and a head read
  // earlier would still be null.
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, s.headers.get());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &State::on_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &s);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &State::on_header);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &s);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, s.error);

  const CURLcode rc = curl_easy_perform(h);
  if (rc == CURLE_OK) return {};
  Failure failure;
  failure.timed_out = rc == CURLE_OPERATION_TIMEDOUT;
  // A time-out in the body of a 200 gives true. One that strikes after a 302 with Location, while
  // the next hop is connecting, gives false, as the head seen so far was not the final one.
  failure.after_head = s.head_at.has_value() && !s.head_redirects;
  // libcurl may leave the buffer empty, in which case the general text for the code is used.
  failure.message = s.error[0] != '\0' ? std::string(s.error) : std::string(curl_easy_strerror(rc));
  return std::unexpected(std::move(failure));
}

// Gives 0 when no response has arrived.
long CurlRequest::status() const {
  long code = 0;
  curl_easy_getinfo(state_->handle.get(), CURLINFO_RESPONSE_CODE, &code);
  return code;
}

// Index 0 with request -1 picks the first match in the last response of a redirect chain. The text
// belongs to the handle, hence the copy.
std::optional<std::string> CurlRequest::header(const char* name) const {
  curl_header* found = nullptr;
  if (curl_easy_header(state_->handle.get(), name, 0, CURLH_HEADER, -1, &found) != CURLHE_OK) return std::nullopt;
  return std::string(found->value);
}

const std::string& CurlRequest::body() const { return state_->body_in; }

std::optional<std::string> CurlRequest::redirect_url() const {
  char* url = nullptr;
  if (curl_easy_getinfo(state_->handle.get(), CURLINFO_REDIRECT_URL, &url) != CURLE_OK || url == nullptr) {
    return std::nullopt;
  }
  return std::string(url);
}

// libcurl reports -1 for an unknown length, as with a chunked body; 0 is a real length and is
// returned.
std::optional<std::uint64_t> CurlRequest::content_length() const {
  curl_off_t length = -1;
  if (curl_easy_getinfo(state_->handle.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length < 0) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(length);
}

std::optional<std::chrono::steady_clock::time_point> CurlRequest::head_received_at() const { return state_->head_at; }

}  // namespace kestova::kestova_api
