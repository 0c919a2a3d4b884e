#include "calendar/calendar_fetch.h"

#include <chrono>
#include <fstream>

#include "calendar/calendar_address.h"
#include "kestova_api/curl_request.h"
#include "lib/text.h"

namespace kestova::calendar {
namespace {

constexpr std::chrono::seconds kFetchTimeout{30};
constexpr std::chrono::seconds kStallWindow{15};
constexpr std::string_view kTooLarge = "The calendar is larger than 8 MiB.";

std::expected<std::string, std::string> checked(std::string text) {
  if (text.find("BEGIN:VCALENDAR") == std::string::npos) {
    return std::unexpected(std::string("This address did not give a calendar in iCalendar format."));
  }
  return text;
}

std::expected<std::string, std::string> read_local(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) {
    return std::unexpected(text::concat("The calendar file was not found: ", path.string()));
  }
  if (!std::filesystem::is_regular_file(status)) {
    return std::unexpected(text::concat("The calendar file is not a file: ", path.string()));
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::unexpected(text::concat("The calendar file could not be read: ", path.string()));
  std::string text;
  char buffer[64 * 1024];
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(file.gcount()));
    if (text.size() > kMaxCalendarBytes) return std::unexpected(std::string(kTooLarge));
  }
  return checked(std::move(text));
}

std::expected<std::string, std::string> read_web(const std::string& url) {
  auto request = kestova_api::CurlRequest::create(url, kFetchTimeout);
  if (!request) return std::unexpected(text::concat("The calendar could not be fetched: ", request.error()));
  std::string text;
  bool too_large = false;
  request->fail_when_stalled(kStallWindow);
  request->set_body_sink([&](std::string_view chunk) {
    if (text.size() + chunk.size() > kMaxCalendarBytes) {
      too_large = true;
      return false;
    }
    text.append(chunk);
    return true;
  });
  auto done = request->perform();
  if (too_large) return std::unexpected(std::string(kTooLarge));
  if (!done) {
    if (done.error().timed_out) return std::unexpected(std::string("The calendar server did not answer in time."));
    return std::unexpected(text::concat("The calendar could not be fetched: ", done.error().message));
  }
  if (request->status() != 200) {
    return std::unexpected(
        text::concat("The calendar server answered with status ", std::to_string(request->status()), "."));
  }
  return checked(std::move(text));
}

}  // namespace

std::expected<std::string, std::string> fetch_calendar(std::string_view address) {
  auto source = feed_source(address);
  if (!source) return std::unexpected(source.error());
  if (const auto* local = std::get_if<LocalFeed>(&*source)) return read_local(local->path);
  return read_web(std::get<WebFeed>(*source).url);
}

}  // namespace kestova::calendar
