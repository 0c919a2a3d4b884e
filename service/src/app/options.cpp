/*
 * Turns the command line into an Options value or an error message. parse_options walks the
 * arguments once, stopping at the first bad one, and checks rules that span several options after
 * the loop, so the order of flags does not matter to them. Numeric values pass through number,
 * which enforces a range for each flag.
 */
#include "app/options.hpp"

#include <charconv>
#include <string_view>

namespace kestova {
namespace {

// Parses a whole decimal number within min and max, both included. from_chars skips no white space
// and takes no "+", and for an unsigned T no "-" either.
template <class T>
std::expected<T, std::string> number(std::string_view flag, std::string_view text, T min, T max) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end test refuses trailing text: "80x" parses as 80 but stops before the x. Empty text and
  // values too large for T are reported through ec.
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
    return std::unexpected(std::string(flag) + " needs a number from " + std::to_string(min) + " to " +
                           std::to_string(max));
  return value;
}

}  // namespace

std::string usage() {
  return "usage: kestova-local-service --data DIR [--port P] [--recogniser scripted|pocketsphinx|none]\n"
         "                            [--script FILE] [--test-hooks]\n"
         "                            [--token-ttl SECONDS] [--session-max-age SECONDS]\n"
         "                            [--google-transaction-ttl SECONDS] [--live-orphan-grace SECONDS]\n"
         "                            [--cors-origin ORIGIN]... [--threads N]\n"
         "       kestova-local-service --data DIR --create-user NAME   (password read from standard input)\n";
}

std::expected<Options, std::string> parse_options(int argc, char** argv) {
  Options o;
  // Tells an explicit "--recogniser none" from the default none, which the enum value alone cannot
  // do.
  bool recogniser_named = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Moves i on to the value, so the loop does not read it again as a flag. It must be called
    // once per flag, and it takes the next argument even when that begins with "--".
    auto value = [&]() -> std::expected<std::string_view, std::string> {
      if (i + 1 >= argc) return std::unexpected(std::string(arg) + " needs a value");
      return std::string_view(argv[++i]);
    };
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on after this, so a later bad argument is still an error.
      o.help = true;
    } else if (arg == "--test-hooks") {
      o.test_hooks = true;
    } else if (arg == "--port" || arg == "--data" || arg == "--create-user" || arg == "--script" ||
               arg == "--recogniser" || arg == "--token-ttl" || arg == "--session-max-age" ||
               arg == "--google-transaction-ttl" || arg == "--live-orphan-grace" || arg == "--cors-origin" ||
               arg == "--threads") {
      // A flag that takes a value must be listed in this condition and also have a branch below.
      // When a flag is repeated the last value wins, except for --cors-origin, which collects
      // them.
      auto v = value();
      if (!v) return std::unexpected(v.error());
      if (arg == "--port") {
        auto n = number<unsigned>(arg, *v, 0, 65535);
        if (!n) return std::unexpected(n.error());
        // The range check above makes this narrowing lossless.
        o.port = std::uint16_t(*n);
      } else if (arg == "--data") {
        o.data_dir = std::string(*v);
      } else if (arg == "--create-user") {
        o.create_user = std::string(*v);
      } else if (arg == "--script") {
        o.script = std::string(*v);
      } else if (arg == "--recogniser") {
        if (*v == "scripted")
          o.recogniser = RecogniserChoice::scripted;
        else if (*v == "pocketsphinx")
          o.recogniser = RecogniserChoice::pocketsphinx;
        else if (*v == "none")
          o.recogniser = RecogniserChoice::none;
        else
          return std::unexpected("--recogniser must be scripted, pocketsphinx or none");
        recogniser_named = true;
      } else if (arg == "--token-ttl") {
        // From five seconds to 365 days; the LL keeps the product in 64 bits.
        auto n = number<std::int64_t>(arg, *v, 5, 365LL * 24 * 3600);
        if (!n) return std::unexpected(n.error());
        o.token_ttl_seconds = *n;
      } else if (arg == "--session-max-age") {
        auto n = number<std::int64_t>(arg, *v, 5, 10 * 365LL * 24 * 3600);
        if (!n) return std::unexpected(n.error());
        o.session_max_age_seconds = *n;
      } else if (arg == "--google-transaction-ttl") {
        auto n = number<std::int64_t>(arg, *v, 1, 24 * 3600);
        if (!n) return std::unexpected(n.error());
        o.google_transaction_ttl_seconds = *n;
      } else if (arg == "--live-orphan-grace") {
        auto n = number<std::int64_t>(arg, *v, 1, 24 * 3600);
        if (!n) return std::unexpected(n.error());
        o.live_orphan_grace_seconds = *n;
      } else if (arg == "--cors-origin") {
        o.cors_origins.emplace_back(*v);
      } else {
        // Only --threads is left here. A flag added to the condition above without its own branch
        // would land here and set the thread count.
        auto n = number<unsigned>(arg, *v, 1, 64);
        if (!n) return std::unexpected(n.error());
        o.threads = *n;
      }
    } else {
      return std::unexpected("unknown argument: " + std::string(arg));
    }
  }
  // Help needs no data folder, but the script rules below still apply to it.
  if (!o.help && o.data_dir.empty()) return std::unexpected(std::string("--data DIR is required"));
  // A script alone selects the scripted recogniser. This must come before the next two checks:
  // "--script F" then passes, while "--script F --recogniser none" is refused.
  if (o.script && !recogniser_named) o.recogniser = RecogniserChoice::scripted;
  if (o.script && o.recogniser != RecogniserChoice::scripted)
    return std::unexpected(std::string("--script FILE goes with the scripted recogniser only"));
  if (o.recogniser == RecogniserChoice::scripted && !o.script)
    return std::unexpected(std::string("--recogniser scripted needs --script FILE"));
  return o;
}

}  // namespace kestova
