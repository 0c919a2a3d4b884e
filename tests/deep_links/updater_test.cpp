// The updater against the reference service as release host: check, download with its events
// and the signature check, and the install through a stand-in for the system installer.
#include "deep_links/updater.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "deep_links/release_host.h"
#include "deep_links/test_signing_key.h"
#include "deep_links/updater_operations.h"
#include "kestova_api/support/environment_scope.h"
#include "lib/app_context.h"
#include "support/fake_audio_host.h"
#include "support/fake_shell.h"
#include "support/temp_home.h"

namespace kestova::deep_links {
namespace {

using testing::TestSigningKey;

std::string read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    environment.set("KESTOVA_UPDATE_ENDPOINT", host.url("latest.json"));
    environment.set("KESTOVA_UPDATE_PUBLIC_KEY", key.public_key());
    environment.unset("KESTOVA_UPDATE_INSTALL_COMMAND");
  }

  // Publishes `package` as version `version`, signed with `signature` (by default the update key's).
  void publish(const std::string& version, const std::string& package, std::optional<std::string> signature = {}) {
    const std::string name = "kestova-penvale_" + version + "_amd64.deb";
    const Json manifest = {
        {"version", version},
        {"notes", "Notes of " + version},
        {"pub_date", "2026-12-01T10:00:00Z"},
        {"platforms",
         {{"linux-x86_64", {{"url", host.put(name, package)}, {"signature", signature.value_or(key.sign(package))}}}}}};
    host.put("latest.json", manifest.dump());
  }

  // Writes a stand-in for the system installer that records its arguments and the package it
  // was given, then exits with `status`.
  std::filesystem::path installer(int status) {
    const auto script = home.root() / "installer.sh";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << (home.root() / "installer-args").string()
                          << "'\ncp \"$1\" '" << (home.root() / "installed.deb").string() << "'\nexit " << status
                          << "\n";
    ::chmod(script.c_str(), 0755);
    return script;
  }

  std::uint64_t check_newer() {
    auto found = updater.check();
    EXPECT_TRUE(found.has_value()) << found.error();
    EXPECT_TRUE(found->is_object());
    return found->value("id", std::uint64_t{0});
  }

  testing::TempHome home;
  testing::ReleaseHost host;
  TestSigningKey key;
  testing::EnvironmentScope environment;
  Updater updater{home.data_home() / "updates"};
};

TEST_F(UpdaterTest, FindsOnlyNewerVersions) {
  publish("2.0.4", "package");
  auto found = updater.check();
  ASSERT_TRUE(found.has_value()) << found.error();
  EXPECT_EQ((*found)["version"], "2.0.4");
  EXPECT_EQ((*found)["currentVersion"], "2.0.3");
  EXPECT_EQ((*found)["notes"], "Notes of 2.0.4");
  EXPECT_EQ((*found)["date"], "2026-12-01T10:00:00Z");

  for (const char* same_or_older : {"2.0.3", "2.0.2", "1.9.9", "2.0.3-rc.1"}) {
    publish(same_or_older, "package");
    auto none = updater.check();
    ASSERT_TRUE(none.has_value()) << none.error();
    EXPECT_TRUE(none->is_null()) << same_or_older;
  }
}

TEST_F(UpdaterTest, FindsNothingWhileTheHostHasPublishedNoRelease) {
  auto none = updater.check();
  ASSERT_TRUE(none.has_value()) << none.error();
  EXPECT_TRUE(none->is_null());
}

TEST_F(UpdaterTest, ReportsAnUnreachableOrBrokenManifest) {
  environment.set("KESTOVA_UPDATE_ENDPOINT", host.url("missing.json"));
  EXPECT_EQ(updater.check().error(), "The update server answered HTTP 404.");
  host.put("latest.json", "PASTE_CONTENTS_OF latest.json");
  environment.set("KESTOVA_UPDATE_ENDPOINT", host.url("latest.json"));
  EXPECT_EQ(updater.check().error(), "The update manifest is not a JSON object.");
  environment.set("KESTOVA_UPDATE_ENDPOINT", "http://127.0.0.1:9/releases/kestova-penvale/latest.json");
  EXPECT_TRUE(updater.check().error().starts_with("Could not reach the update server: "));
}

TEST_F(UpdaterTest, DownloadsWithProgressAndKeepsOnlyAVerifiedPackage) {
  const std::string package(300000, 'p');
  publish("2.0.4", package);
  const std::uint64_t id = check_newer();
  std::vector<Json> events;
  ASSERT_TRUE(updater.download(id, [&](const Json& event) { events.push_back(event); }));

  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front(), (Json{{"event", "Started"}, {"data", {{"contentLength", package.size()}}}}));
  EXPECT_EQ(events.back(), (Json{{"event", "Finished"}}));
  std::size_t received = 0;
  for (std::size_t i = 1; i + 1 < events.size(); ++i) {
    EXPECT_EQ(events[i]["event"], "Progress");
    received += events[i]["data"]["chunkLength"].get<std::size_t>();
  }
  EXPECT_EQ(received, package.size());
  EXPECT_GT(events.size(), 3u) << "a package of this size arrives in several chunks";
  EXPECT_EQ(read(home.data_home() / "updates" / ("kestova-penvale-update-" + std::to_string(id) + ".deb")), package);
}

TEST_F(UpdaterTest, RefusesPackagesThatDoNotVerify) {
  const TestSigningKey other;
  const std::string package = "the real package";
  const std::vector<std::tuple<const char*, std::string, std::string, std::string>> cases = {
      // name, served bytes, signature, error
      {"tampered package", package + " with a backdoor", key.sign(package),
       "Invalid signature: the downloaded update does not match its signature"},
      {"another key", package, other.sign(package), "Invalid signature: the update is signed with key "},
      {"broken trusted comment", package, key.sign(package, {.shown_comment = "timestamp:0\tfile:other.deb"}),
       "Invalid signature: the trusted comment does not match its signature"},
      {"placeholder signature", package, "PASTE_CONTENTS_OF_THE_SIG_FILE",
       "Invalid signature: the signature is not base64 text"},
  };
  for (const auto& [name, served, signature, error] : cases) {
    SCOPED_TRACE(name);
    publish("2.0.4", served, signature);
    const std::uint64_t id = check_newer();
    const auto downloaded = updater.download(id, [](const Json&) {});
    ASSERT_FALSE(downloaded.has_value());
    EXPECT_TRUE(downloaded.error().starts_with(error)) << downloaded.error();
    EXPECT_TRUE(std::filesystem::is_empty(home.data_home() / "updates")) << "nothing unverified is kept";
    EXPECT_EQ(updater.install(id, false).error(), "No downloaded update ready to install.");
  }
}

TEST_F(UpdaterTest, ReportsAMissingPackage) {
  host.put("latest.json",
           Json{{"version", "2.0.4"},
                {"platforms", {{"linux-x86_64", {{"url", host.url("gone.deb")}, {"signature", key.sign("package")}}}}}}
               .dump());
  const std::uint64_t id = check_newer();
  EXPECT_EQ(updater.download(id, [](const Json&) {}).error(), "The update server answered HTTP 404.");
}

TEST_F(UpdaterTest, InstallsThroughTheInstallCommandOnlyWhenNoRecordingIsHeld) {
  publish("2.0.4", "package bytes");
  const std::uint64_t id = check_newer();
  EXPECT_EQ(updater.install(id, false).error(), "No downloaded update ready to install.");
  ASSERT_TRUE(updater.download(id, [](const Json&) {}));

  EXPECT_EQ(updater.install(id, false).error(), "Desktop updates are only available in the installed app.")
      << "a program run from its build folder does not install";
  environment.set("KESTOVA_UPDATE_INSTALL_COMMAND", installer(0).string());
  EXPECT_EQ(updater.install(id, true).error(), "CAPTURE_BUSY");
  EXPECT_FALSE(std::filesystem::exists(home.root() / "installer-args"));

  ASSERT_TRUE(updater.install(id, false));
  const auto file = home.data_home() / "updates" / ("kestova-penvale-update-" + std::to_string(id) + ".deb");
  EXPECT_EQ(read(home.root() / "installer-args"), file.string() + "\n");
  EXPECT_EQ(read(home.root() / "installed.deb"), "package bytes");
  EXPECT_FALSE(std::filesystem::exists(file)) << "an installed update is forgotten";
  EXPECT_EQ(updater.install(id, false).error(), "No downloaded update ready to install.");
}

TEST_F(UpdaterTest, ReportsAFailedInstallAndKeepsTheDownload) {
  publish("2.0.4", "package bytes");
  const std::uint64_t id = check_newer();
  ASSERT_TRUE(updater.download(id, [](const Json&) {}));
  const auto script = installer(3);
  environment.set("KESTOVA_UPDATE_INSTALL_COMMAND", script.string());
  EXPECT_EQ(updater.install(id, false).error(), script.string() + " could not install the update (exit status 3).");
  environment.set("KESTOVA_UPDATE_INSTALL_COMMAND", installer(0).string());
  EXPECT_TRUE(updater.install(id, false)) << "the download stays for another attempt";
}

TEST_F(UpdaterTest, ClosingForgetsTheUpdateAndItsFile) {
  publish("2.0.4", "package bytes");
  const std::uint64_t id = check_newer();
  ASSERT_TRUE(updater.download(id, [](const Json&) {}));
  updater.close(id);
  EXPECT_TRUE(std::filesystem::is_empty(home.data_home() / "updates"));
  EXPECT_EQ(updater.download(id, [](const Json&) {}).error(), "This update is no longer available.");
}

TEST_F(UpdaterTest, LeftoverDownloadsAreRemovedAtSetUp) {
  std::filesystem::create_directories(home.data_home() / "updates");
  std::ofstream(home.data_home() / "updates" / "kestova-penvale-update-7.deb") << "old";
  std::ofstream(home.data_home() / "updates" / "notes.txt") << "not ours";
  ASSERT_TRUE(register_updater(updater));
  EXPECT_FALSE(std::filesystem::exists(home.data_home() / "updates" / "kestova-penvale-update-7.deb"));
  EXPECT_TRUE(std::filesystem::exists(home.data_home() / "updates" / "notes.txt"));

  environment.set("KESTOVA_UPDATE_PUBLIC_KEY", "not a key");
  EXPECT_FALSE(register_updater(updater).has_value()) << "an unreadable update key stops set-up";
}

// The operations as a page asks for them, with the core's own knowledge of a recording.
TEST_F(UpdaterTest, OperationsRefuseTheInstallWhileTheCoreKnowsOfARecording) {
  testing::FakeShell shell;
  testing::FakeAudioHost audio;
  AppContext app(shell, audio);
  publish("2.0.4", "package bytes");
  environment.set("KESTOVA_UPDATE_INSTALL_COMMAND", installer(0).string());
  const auto found = run_updater_operation(app, "updater.check", Json::object(), {});
  ASSERT_TRUE(found.has_value()) << found.error();
  const Json rid = {{"rid", (*found)["id"]}};
  std::vector<std::string> events;
  ASSERT_TRUE(run_updater_operation(app, "updater.download", rid,
                                    [&](const Json& event) { events.push_back(event["event"]); }));
  EXPECT_EQ(events.front(), "Started");
  EXPECT_EQ(events.back(), "Finished");

  app.lifecycle.set_recording_active(true);
  EXPECT_EQ(run_updater_operation(app, "updater.install", rid, {}).error(), "CAPTURE_BUSY");
  app.lifecycle.set_recording_active(false);
  {
    std::lock_guard lock(app.audio_capture.system.start_mutex);
    app.audio_capture.system.capture = std::jthread([](std::stop_token stop) {
      while (!stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  }
  EXPECT_EQ(run_updater_operation(app, "updater.install", rid, {}).error(), "CAPTURE_BUSY");
  {
    std::lock_guard lock(app.audio_capture.system.start_mutex);
    app.audio_capture.system.capture = std::jthread();  // stops and joins the stand-in capture
  }
  EXPECT_TRUE(run_updater_operation(app, "updater.install", rid, {}));
  EXPECT_EQ(run_updater_operation(app, "updater.install", Json::object(), {}).error(),
            "updater.install needs the update's rid");
}

}  // namespace
}  // namespace kestova::deep_links
