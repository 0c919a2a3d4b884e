/*
 * Creates the secret file if there is none, then reads it back from disk, so a first start and a
 * later one pass the same length check.
 */
#include "sign_in/signing_key.hpp"

#include "common/crypto.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kestova {

std::string load_or_create_signing_secret(const std::filesystem::path& data_dir) {
  const auto path = data_dir / "jwt-secret";
  // O_EXCL refuses to open an existing file, so a stored secret is never overwritten; EEXIST then
  // just leads on to the read.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    const std::string text = crypto::hex(crypto::random_bytes(32)) + "\n";
    const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
      // A partly written file left here would be taken as the existing secret on the next start.
      std::filesystem::remove(path);
      throw std::runtime_error("cannot write " + path.string());
    }
  } else if (errno != EEXIST) {
    throw std::runtime_error("cannot create " + path.string() + ": " + std::strerror(errno));
  }
  ::chmod(path.c_str(), 0600);

  std::ifstream in(path);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string secret = buffer.str();
  while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r' || secret.back() == ' ')) secret.pop_back();
  if (!in || secret.size() < 32) throw std::runtime_error(path.string() + " holds no usable signing key");
  return secret;
}

}  // namespace kestova
