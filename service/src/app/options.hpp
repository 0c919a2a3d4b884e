// Command-line options of kestova-local-service.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kestova {

enum class RecogniserChoice { none, scripted, pocketsphinx };

struct Options {
  std::uint16_t port = 0;  // 0: a free port
  std::filesystem::path data_dir;
  std::optional<std::string> create_user;                // create this account (password on stdin) and exit
  std::optional<std::filesystem::path> script;           // scripted recogniser input
  RecogniserChoice recogniser = RecogniserChoice::none;  // scripted whenever a script is given
  bool test_hooks = false;
  std::int64_t token_ttl_seconds = 24 * 3600;
  std::int64_t session_max_age_seconds = 30 * 24 * 3600;  // renewals end this long after the sign-in
  std::int64_t google_transaction_ttl_seconds = 600;
  std::int64_t live_orphan_grace_seconds = 600;  // a live meeting's record outlives its socket this long
  std::vector<std::string> cors_origins;         // added to the loopback origins
  unsigned threads = 2;
  bool help = false;
};

[[nodiscard]] std::expected<Options, std::string> parse_options(int argc, char** argv);
[[nodiscard]] std::string usage();

}  // namespace kestova
