#include "kestova_api/support/environment_scope.h"

#include <cstdlib>

namespace kestova::testing {

EnvironmentScope::~EnvironmentScope() {
  for (const auto& [name, value] : saved_) {
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }
}

void EnvironmentScope::remember(const std::string& name) {
  if (saved_.contains(name)) return;
  const char* old = std::getenv(name.c_str());
  saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
}

void EnvironmentScope::set(const std::string& name, const std::string& value) {
  remember(name);
  ::setenv(name.c_str(), value.c_str(), 1);
}

void EnvironmentScope::unset(const std::string& name) {
  remember(name);
  ::unsetenv(name.c_str());
}

}  // namespace kestova::testing
