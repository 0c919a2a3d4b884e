#pragma once
// Which calendar addresses the program reads, and how: https: (webcal: is https:), http: only on
// this computer's loopback address, and file: URLs of local files.
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace kestova::calendar {

struct WebFeed {
  std::string url;
};
struct LocalFeed {
  std::filesystem::path path;
};
using FeedSource = std::variant<WebFeed, LocalFeed>;

// Where the feed at `address` is read from; the error is a sentence for the user.
[[nodiscard]] std::expected<FeedSource, std::string> feed_source(std::string_view address);

}  // namespace kestova::calendar
