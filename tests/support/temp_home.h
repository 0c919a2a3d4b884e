#pragma once
// A temporary home for one test: HOME and the XDG folders point into a fresh folder that is
// removed afterwards, and the previous values come back.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace kestova::testing {

class TempHome final {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  [[nodiscard]] const std::filesystem::path& root() const { return root_; }
  [[nodiscard]] std::filesystem::path data_home() const { return root_ / "data"; }
  [[nodiscard]] std::filesystem::path state_home() const { return root_ / "state"; }
  [[nodiscard]] std::filesystem::path downloads() const { return root_ / "Downloads"; }

 private:
  std::filesystem::path root_;
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace kestova::testing
