#include "app/app.hpp"

#include "live/pocketsphinx_recogniser.hpp"
#include "live/scripted_recogniser.hpp"
#include "sign_in/signing_key.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace kestova {
namespace {

std::unique_ptr<Recogniser> make_recogniser(const Options& o) {
  switch (o.recogniser) {
    case RecogniserChoice::pocketsphinx: {
      auto model = debian_english_model();
      if (!model_installed(model))
        throw std::runtime_error(
            "the PocketSphinx English model is not installed (Debian package pocketsphinx-en-us): " +
            model.acoustic.parent_path().string());
      return std::make_unique<PocketSphinxRecogniser>(std::move(model));
    }
    case RecogniserChoice::scripted:
      return std::make_unique<ScriptedRecogniser>(load_script(*o.script));
    case RecogniserChoice::none:
      break;
  }
  return std::make_unique<ScriptedRecogniser>(Script{});  // an empty script recognises nothing
}

// CPU-heavy requests run two at a time; a few more may wait, the rest are told to retry.
constexpr std::size_t kWorkThreads = 2;
constexpr std::size_t kWorkCapacity = 8;

}  // namespace

std::string prepare_data_dir(const Options& o) {
  // Owner only, also when the folder existed before with a looser mode.
  std::filesystem::create_directories(o.data_dir);
  std::filesystem::permissions(o.data_dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  // The database holds password hashes and transcripts: owner only. SQLite gives its
  // journal files the same mode as the database file.
  const auto db = o.data_dir / "service.sqlite3";
  const int fd = ::open(db.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot open " + db.string() + ": " + std::strerror(errno));
  ::fchmod(fd, 0600);
  ::close(fd);
  return db.string();
}

App::App(Options opts)
    : options(std::move(opts)),
      store(prepare_data_dir(options)),
      jwt(load_or_create_signing_secret(options.data_dir), options.token_ttl_seconds, options.session_max_age_seconds),
      cors(options.cors_origins),
      hooks(options.test_hooks),
      recogniser(make_recogniser(options)),
      recognition(std::max(1u, std::thread::hardware_concurrency())),
      work(kWorkThreads, kWorkCapacity) {
  add_auth_routes(*this);
  add_meeting_routes(*this);
  add_template_routes(*this);
  // The provider stand-ins hand out sessions without credentials, and test sign-in makes
  // accounts on demand: only a service started for tests has them.
  if (hooks.enabled()) {
    add_test_sign_in_route(*this);
    add_google_routes(*this);
    add_provider_routes(*this);
    add_test_hook_routes(*this);
  }
}

}  // namespace kestova
