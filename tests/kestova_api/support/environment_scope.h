#pragma once
// Sets and unsets environment variables for one test; every variable it touched gets its
// previous value back at the end.
#include <map>
#include <optional>
#include <string>

namespace kestova::testing {

class EnvironmentScope final {
 public:
  EnvironmentScope() = default;
  ~EnvironmentScope();
  EnvironmentScope(const EnvironmentScope&) = delete;
  EnvironmentScope& operator=(const EnvironmentScope&) = delete;

  void set(const std::string& name, const std::string& value);
  void unset(const std::string& name);

 private:
  void remember(const std::string& name);
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace kestova::testing
