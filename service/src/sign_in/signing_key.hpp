// The token signing secret, kept in the data folder with file mode 0600.
#pragma once

#include <filesystem>
#include <string>

namespace kestova {

// Reads DIR/jwt-secret, creating it with 32 random bytes on first start.
// Throws std::runtime_error when the file cannot be made or read or holds no usable key.
[[nodiscard]] std::string load_or_create_signing_secret(const std::filesystem::path& data_dir);

}  // namespace kestova
