/*
 * Points five environment variables into one folder with a random name, and keeps each earlier
 * value until the destructor puts it back.
 */
#include "support/temp_home.h"

#include <cstdlib>
#include <random>

namespace kestova::testing {
namespace fs = std::filesystem;

TempHome::TempHome() {
  std::random_device rd;
  root_ = fs::temp_directory_path() / ("kestova-test-" + std::to_string(rd()) + std::to_string(rd()));
  fs::create_directories(root_);
  const std::map<std::string, fs::path> vars = {
      {"HOME", root_},
      {"XDG_DATA_HOME", data_home()},
      {"XDG_STATE_HOME", state_home()},
      {"XDG_CONFIG_HOME", root_ / "config"},
      {"XDG_DOWNLOAD_DIR", downloads()},
  };
  for (const auto& [name, value] : vars) {
    const char* old = std::getenv(name.c_str());
    // A variable that was unset is kept as nullopt, so the destructor unsets it again and does not
    // leave an empty value.
    saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv(name.c_str(), value.c_str(), 1);
  }
}

TempHome::~TempHome() {
  for (const auto& [name, value] : saved_) {
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }
  std::error_code ec;
  // Without owner rights on the root, remove_all could not empty it. Errors go to ec because a
  // throwing destructor would end the program.
  fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(root_, ec);
}

}  // namespace kestova::testing
