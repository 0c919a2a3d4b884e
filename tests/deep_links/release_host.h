#pragma once
// The reference service as the release host of a test: kestova-local-service serving a
// temporary folder under /releases/kestova-penvale/, stopped at the end.
#include <filesystem>
#include <string>
#include <string_view>

namespace kestova::testing {

class ReleaseHost final {
 public:
  ReleaseHost();
  ~ReleaseHost();
  ReleaseHost(const ReleaseHost&) = delete;
  ReleaseHost& operator=(const ReleaseHost&) = delete;

  // Puts a file in the served folder; returns its URL.
  std::string put(const std::string& name, std::string_view bytes);
  [[nodiscard]] std::string url(const std::string& name) const;

 private:
  std::filesystem::path root_;
  int pid_ = -1;
  std::string base_;
};

}  // namespace kestova::testing
