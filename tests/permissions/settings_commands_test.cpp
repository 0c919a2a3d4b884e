// The settings commands with stand-in settings programs on PATH that record how they were
// started, and with none installed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <thread>

#include "lib/app_context.h"
#include "lib/dispatcher.h"
#include "permissions/commands.h"
#include "support/fake_shell.h"
#include "support/temp_home.h"

namespace kestova::permissions {
namespace {

using namespace std::chrono_literals;

// The caller used for each command in these tests: the main window's label and the app's own
// origin.
const Caller kMain{"main", "kestova-app://localhost"};

class SettingsCommands : public ::testing::Test {
 protected:
  // PATH is reduced to the test's own folder, so settings programs installed on the machine can't
  // be found and started. bin() already works here because home is declared before the other
  // members.
  SettingsCommands() : saved_path_(std::getenv("PATH")) {
    bind_commands(registry);
    std::filesystem::create_directories(bin());
    ::setenv("PATH", bin().c_str(), 1);
  }
  // The environment belongs to the whole process, so later tests would otherwise inherit a PATH to
  // a removed folder.
  ~SettingsCommands() override { ::setenv("PATH", saved_path_.c_str(), 1); }

  std::filesystem::path bin() const { return home.root() / "bin"; }

  // A program `name` on PATH that writes its name and arguments to a file of its own.
  void install(const std::string& name) {
    const auto script = bin() / name;
    // "$*" joins the arguments with spaces, so a start with "--tab=4" records "pavucontrol
    // --tab=4". The script names its shell by full path and uses the built-in echo, so it runs
    // although PATH holds nothing else. The temporary stream closes at the end of the statement,
    // before anything can start the file.
    std::ofstream(script) << "#!/bin/sh\necho \"" << name << " $*\" > \"" << (home.root() / name).string()
                          << ".ran\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  }

  // What the stand-in `name` recorded, once it has run.
  std::string ran(const std::string& name) {
    const auto record = home.root() / (name + ".ran");
    // A command may answer before the started program has written its record, so this looks every
    // 10 ms for up to 5 seconds.
    for (auto deadline = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < deadline;) {
      std::ifstream in(record);
      std::string line;
      // Fails while the file is missing and also while it is still empty, as the shell creates it
      // before echo writes to it.
      if (std::getline(in, line)) {
        // Removing the record lets a second call in the same test wait for a new run instead of
        // reading the old one.
        std::filesystem::remove(record);
        return line;
      }
      std::this_thread::sleep_for(10ms);
    }
    return "(did not run)";
  }

  CommandOutcome call(std::string_view name) {
    std::promise<CommandOutcome> answer;
    auto future = answer.get_future();
    dispatcher.invoke(kMain, name, Json::object(),
                      [&answer](CommandOutcome outcome) { answer.set_value(std::move(outcome)); });
    // Blocks until the dispatcher answers, which also keeps the promise alive for the callback
    // that refers to it. A command that never answers would hang the test here.
    return future.get();
  }

  testing::TempHome home;
  std::string saved_path_;
  testing::FakeShell shell;
  AppContext app{shell};
  CommandRegistry registry;
  TaskPool pool;
  // Declared last because it refers to the registry, the app context and the pool, which must be
  // built before it and destroyed after it.
  Dispatcher dispatcher{registry, app, pool};
};

struct Page {
  const char* command;
  const char* pavucontrol;  // how pavucontrol is started for it
  const char* failure;      // the text when no settings program is installed
};

class SettingsCommandPages : public SettingsCommands, public ::testing::WithParamInterface<Page> {};

// Shows the order of preference by adding programs: pavucontrol wins over kcmshell5, and once
// gnome-control-center is there it wins over both. With GNOME each command opens the same sound
// page, while pavucontrol gets a tab that depends on the command.
TEST_P(SettingsCommandPages, OpenTheFirstInstalledSettingsProgram) {
  install("pavucontrol");
  install("kcmshell5");
  // Success carries a null JSON value.
  ASSERT_EQ(call(GetParam().command), CommandOutcome(Json()));
  EXPECT_EQ(ran("pavucontrol"), GetParam().pavucontrol);

  install("gnome-control-center");
  ASSERT_EQ(call(GetParam().command), CommandOutcome(Json()));
  EXPECT_EQ(ran("gnome-control-center"), "gnome-control-center sound");
}

// Nothing is installed, so the search through the otherwise empty folder ends in the text for that
// command.
TEST_P(SettingsCommandPages, FailWithAClearTextWhenNoneIsInstalled) {
  EXPECT_EQ(call(GetParam().command), CommandOutcome(std::unexpected(GetParam().failure)));
}

// Microphone and speech share tab 4, sound and screen capture share tab 3, and screen capture also
// shares the sound failure text. The function at the end names each case after its command, which
// works because gtest accepts letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Commands, SettingsCommandPages,
                         ::testing::Values(Page{"open_microphone_settings", "pavucontrol --tab=4",
                                                "Unable to open desktop microphone privacy settings."},
                                           Page{"open_sound_settings", "pavucontrol --tab=3",
                                                "Unable to open desktop sound settings."},
                                           Page{"open_screen_capture_settings", "pavucontrol --tab=3",
                                                "Unable to open desktop sound settings."},
                                           Page{"open_speech_recognition_settings", "pavucontrol --tab=4",
                                                "Unable to open desktop speech privacy settings."}),
                         [](const auto& info) { return std::string(info.param.command); });

TEST_F(SettingsCommands, TheKdeModuleServesWhenItIsTheOnlyOne) {
  install("kcmshell6");
  ASSERT_EQ(call("open_sound_settings"), CommandOutcome(Json()));
  EXPECT_EQ(ran("kcmshell6"), "kcmshell6 kcm_pulseaudio");
}

TEST_F(SettingsCommands, AProgramThatCannotBeStartedIsAFailure) {
  // Executable, but with neither a "#!" line nor a binary header, so the system can't run it as a
  // program. Finding the name on PATH must not be enough to report success.
  std::ofstream(bin() / "pavucontrol") << "not a program\n";
  std::filesystem::permissions(bin() / "pavucontrol", std::filesystem::perms::owner_all);
  EXPECT_EQ(call("open_sound_settings"), CommandOutcome(std::unexpected("Unable to open desktop sound settings.")));
}

// Both answer with a successful outcome holding the text "unsupported", not with an error.
TEST_F(SettingsCommands, SpeechRecognitionIsUnsupported) {
  EXPECT_EQ(call("query_speech_recognition_status"), CommandOutcome(Json("unsupported")));
  EXPECT_EQ(call("request_speech_recognition_permission"), CommandOutcome(Json("unsupported")));
}

}  // namespace
}  // namespace kestova::permissions
