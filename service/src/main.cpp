// kestova-local-service: serves the web API, the sign-in stand-ins and the live
// transcript socket on 127.0.0.1, keeping everything in DIR/service.sqlite3.
#include "accounts/password.hpp"
#include "accounts/users.hpp"
#include "app/app.hpp"
#include "http/server.hpp"
#include "live/orphan_sweep.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Counted from the signal, not from the moment the event loop returns; a process still alive after
// it leaves with status 1.
constexpr auto kShutdownGrace = std::chrono::seconds(5);

// Takes one line from standard input. The prompt and the echo switch apply only when that is a
// terminal, so a piped password works too, and the prompt goes to stderr to keep stdout for
// results.
std::string read_password() {
  const bool tty = ::isatty(STDIN_FILENO) != 0;
  termios saved{};
  if (tty) {
    std::cerr << "Password: " << std::flush;
    ::tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    // Only ECHO is cleared, so line editing such as backspace still works while the password is
    // typed.
    quiet.c_lflag &= ~tcflag_t(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string password;
  std::getline(std::cin, password);
  if (tty) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::cerr << "\n";
  }
  // getline drops the newline but not a carriage return, so input with CRLF line ends would
  // otherwise hash a password one character longer than the one typed.
  if (!password.empty() && password.back() == '\r') password.pop_back();
  return password;
}

// Exit codes: 0 created or already present, 2 bad input.
int create_user(const kestova::Options& options) {
  const std::string name = *options.create_user;
  if (!kestova::valid_username(name)) {
    std::cerr << "kestova-local-service: invalid user name (1 to 64 characters, no control characters)\n";
    return 2;
  }
  const std::string password = read_password();
  // Empty input and input of only spaces or tabs both give npos here; blanks around other
  // characters stay part of the password.
  if (password.find_first_not_of(" \t") == std::string::npos) {
    std::cerr << "kestova-local-service: no password on standard input\n";
    return 2;
  }
  kestova::Store store(kestova::prepare_data_dir(options));
  // The lookup and the insert share one transaction, and the password is hashed only once the name
  // is known to be free.
  const bool created = store.transaction([&](kestova::Db& db) {
    if (kestova::find_user(db, name)) return false;
    kestova::insert_user(db, {name, "kestova", kestova::hash_password(password), name, "", std::nullopt});
    return true;
  });
  if (created)
    std::cout << "created user " << name << "\n";
  else
    std::cout << "user " << name << " already exists; password unchanged\n";
  return 0;
}

int serve(const kestova::Options& options) {
  kestova::App app(options);
  boost::asio::io_context ioc(int(options.threads));
  const auto port = kestova::start_http_server(ioc, app, options.port);
  // The port is the one start_http_server returned, not the one asked for. This is set before any
  // thread runs ioc, so no handler on the loop can see it empty.
  app.base_url = "http://127.0.0.1:" + std::to_string(port);
  kestova::start_orphan_sweep(ioc, app.live, std::chrono::seconds(options.live_orphan_grace_seconds));

  // Shutdown ends in bounded time: running work is told to stop, and whatever still
  // holds a thread after the grace period is cut off (SQLite's journal keeps the data whole).
  boost::asio::signal_set signals(ioc, SIGINT, SIGTERM);
  signals.async_wait([&](const boost::system::error_code&, int) {
    app.work.cancel();
    ioc.stop();
    // Detached because the joins below may be the very thing that hangs. If serve finishes first,
    // the process ends and takes this thread with it.
    std::thread([] {
      std::this_thread::sleep_for(kShutdownGrace);
      std::cerr << "kestova-local-service: shutdown took too long, exiting\n";
      std::_Exit(1);
    }).detach();
  });

  std::cout << "listening on " << app.base_url << std::endl;
  std::vector<std::thread> workers;
  // Starts at 1 because the calling thread is a worker too: with threads = 4, three are started
  // here and the fourth runs ioc below.
  for (unsigned i = 1; i < options.threads; ++i) workers.emplace_back([&] { ioc.run(); });
  ioc.run();
  for (auto& t : workers) t.join();
  app.work.stop();  // its jobs answer through ioc: they end while it still exists
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  auto options = kestova::parse_options(argc, argv);
  if (!options) {
    std::cerr << "kestova-local-service: " << options.error() << "\n" << kestova::usage();
    return 2;
  }
  if (options->help) {
    std::cout << kestova::usage();
    return 0;
  }
  try {
    return options->create_user ? create_user(*options) : serve(*options);
  } catch (const std::exception& e) {
    std::cerr << "kestova-local-service: " << e.what() << "\n";
    return 1;
  }
}
