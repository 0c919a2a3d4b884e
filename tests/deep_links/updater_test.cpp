// The updater against the reference service as release host: check, download with its events
// and the signature check, and the install through the real install helper, started by a
// stand-in for pkexec, which hands the checked copy to a stand-in for the system installer.
#include "deep_links/updater.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "deep_links/release_host.h"
#include "deep_links/test_signing_key.h"
#include "deep_links/updater_operations.h"
#include "kestova_api/support/environment_scope.h"
#include "kestova_api/support/loopback_server.h"
#include "lib/app_context.h"
#include "support/fake_audio_host.h"
#include "support/fake_shell.h"
#include "support/temp_home.h"

namespace kestova::deep_links {
namespace {

using testing::TestSigningKey;

// A file that does not exist reads as an empty string, so comparing with non-empty content also
// proves that the file is there.
std::string read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_script(const std::filesystem::path& script, const std::string& body) {
  std::ofstream(script) << "#!/bin/sh\n" << body;
  ::chmod(script.c_str(), 0755);
}

class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    environment.set("KESTOVA_UPDATE_ENDPOINT", host.url("latest.json"));
    environment.set("KESTOVA_UPDATE_PUBLIC_KEY", key.public_key());
    for (const char* name : {"KESTOVA_UPDATE_PKEXEC", "KESTOVA_UPDATE_HELPER", "KESTOVA_UPDATE_INSTALL_COMMAND",
                             "KESTOVA_UPDATE_STAGING_DIR", "KESTOVA_UPDATE_INSTALLED_VERSION", "PKEXEC_UID"}) {
      environment.unset(name);
    }
  }

  // The bytes of a Debian package `name` at `version` (made with dpkg-deb), with `payload` as a file.
  std::string package(const std::string& version, const std::string& payload = "payload",
                      const std::string& name = "kestova-penvale") {
    const auto stage = home.root() / ("stage-" + name + "-" + version);
    std::filesystem::create_directories(stage / "DEBIAN");
    std::filesystem::create_directories(stage / "usr/share" / name);
    std::ofstream(stage / "usr/share" / name / "payload") << payload;
    std::ofstream(stage / "DEBIAN/control") << "Package: " << name << "\nVersion: " << version
                                            << "\nArchitecture: all\nMaintainer: Test <t@example.test>\n"
                                               "Description: a test package\n";
    const auto deb = home.root() / (name + "_" + version + ".deb");
    const std::string command =
        "dpkg-deb --root-owner-group -Zgzip --build '" + stage.string() + "' '" + deb.string() + "' >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return read(deb);
  }

  // Installs through the real helper, started by a stand-in for pkexec that runs it at once, or
  // first waits for `answer_file` as the password prompt would; the installer exits with `status`.
  void install_through_helper(int status, std::optional<std::filesystem::path> answer_file = {}) {
    const auto pkexec = home.root() / "pkexec.sh";
    std::string body;
    if (answer_file) {
      body = "touch '" + (home.root() / "asked").string() + "'\nwhile [ ! -e '" + answer_file->string() +
             "' ]; do sleep 0.05; done\n";
    }
    write_script(pkexec, body + "exec \"$@\"\n");
    environment.set("KESTOVA_UPDATE_PKEXEC", pkexec.string());
    environment.set("KESTOVA_UPDATE_HELPER", KESTOVA_INSTALL_HELPER_PATH);
    environment.set("KESTOVA_UPDATE_INSTALL_COMMAND", installer(status).string());
    environment.set("KESTOVA_UPDATE_STAGING_DIR", staging().string());
    environment.set("KESTOVA_UPDATE_INSTALLED_VERSION", "2.0.3");
  }

  [[nodiscard]] std::filesystem::path staging() const { return home.root() / "root-owned" / "updates"; }
  [[nodiscard]] std::filesystem::path download_of(std::uint64_t id) const {
    return home.data_home() / "updates" / ("kestova-penvale-update-" + std::to_string(id) + ".deb");
  }

  // Publishes `package` as version `version`, signed with `signature` (by default the update key's).
  void publish(const std::string& version, const std::string& package, std::optional<std::string> signature = {}) {
    const std::string name = "kestova-penvale_" + version + "_amd64.deb";
    // Building the manifest also puts the package on the host, and latest.json is written
    // afterwards, so the manifest names a file that is already being served. Publishing again
    // replaces latest.json.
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
    write_script(script, "printf '%s\\n' \"$@\" > '" + (home.root() / "installer-args").string() + "'\ncp \"$1\" '" +
                             (home.root() / "installed.deb").string() + "'\nexit " + std::to_string(status) + "\n");
    return script;
  }

  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. An answer
  // without an id yields 0.
  std::uint64_t check_newer() {
    auto found = updater.check();
    EXPECT_TRUE(found.has_value()) << found.error();
    EXPECT_TRUE(found->is_object());
    return found->value("id", std::uint64_t{0});
  }

  // The order of declaration matters: the updater takes its folder from home, so home has to be
  // constructed first. At the end the updater is destroyed before the environment, the host and
  // the folder it works with.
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

  // The running version is 2.0.3, so these cover the same version, a lower patch, a lower major
  // and a pre-release of the same version. Finding nothing newer is a success holding JSON null,
  // not an error.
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
  // Nothing is expected to listen on this port, so the connection itself fails instead of getting
  // an HTTP answer. Just the start is compared because the rest describes the cause.
  environment.set("KESTOVA_UPDATE_ENDPOINT", "http://127.0.0.1:9/releases/kestova-penvale/latest.json");
  EXPECT_TRUE(updater.check().error().starts_with("Could not reach the update server: "));
}

TEST_F(UpdaterTest, DownloadsWithProgressAndKeepsOnlyAVerifiedPackage) {
  // Large enough to arrive in more than one chunk, which the count of events below relies on.
  const std::string package(300000, 'p');
  publish("2.0.4", package);
  const std::uint64_t id = check_newer();
  std::vector<Json> events;
  ASSERT_TRUE(updater.download(id, [&](const Json& event) { events.push_back(event); }));

  // Started, at least one Progress and Finished. Stopping here also keeps front() and back() off
  // an empty list.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front(), (Json{{"event", "Started"}, {"data", {{"contentLength", package.size()}}}}));
  EXPECT_EQ(events.back(), (Json{{"event", "Finished"}}));
  std::size_t received = 0;
  // Skips the first and last events. The chunk lengths are increments rather than running totals,
  // so they have to add up to the package size.
  for (std::size_t i = 1; i + 1 < events.size(); ++i) {
    EXPECT_EQ(events[i]["event"], "Progress");
    received += events[i]["data"]["chunkLength"].get<std::size_t>();
  }
  EXPECT_EQ(received, package.size());
  EXPECT_GT(events.size(), 3u) << "a package of this size arrives in several chunks";
  // The file name carries the id that check handed out.
  EXPECT_EQ(read(home.data_home() / "updates" / ("kestova-penvale-update-" + std::to_string(id) + ".deb")), package);
}

TEST_F(UpdaterTest, RefusesPackagesThatDoNotVerify) {
  const TestSigningKey other;
  const std::string package = "the real package";
  // Served bytes and signature are given separately, so a row can sign one package and serve
  // another, as the first one does.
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
    // The check still succeeds with a bad signature, as it reports what the manifest offers. The
    // signature is judged in download.
    const std::uint64_t id = check_newer();
    const auto downloaded = updater.download(id, [](const Json&) {});
    ASSERT_FALSE(downloaded.has_value());
    EXPECT_TRUE(downloaded.error().starts_with(error)) << downloaded.error();
    // is_empty throws for a path that does not exist, so the folder has to be there and the
    // refused package gone from it.
    EXPECT_TRUE(std::filesystem::is_empty(home.data_home() / "updates")) << "nothing unverified is kept";
    EXPECT_EQ(updater.install(id, false).error(), "No downloaded update ready to install.");
  }
}

TEST_F(UpdaterTest, ReportsAMissingPackage) {
  // Written by hand because publish would also put the package on the host. It has no notes and no
  // pub_date, and check_newer still succeeds, so both are optional.
  host.put("latest.json",
           Json{{"version", "2.0.4"},
                {"platforms", {{"linux-x86_64", {{"url", host.url("gone.deb")}, {"signature", key.sign("package")}}}}}}
               .dump());
  const std::uint64_t id = check_newer();
  EXPECT_EQ(updater.download(id, [](const Json&) {}).error(), "The update server answered HTTP 404.");
}

TEST_F(UpdaterTest, InstallsTheHelpersCheckedCopyOnlyWhenNoRecordingIsHeld) {
  const std::string deb = package("2.0.4");
  publish("2.0.4", deb);
  const std::uint64_t id = check_newer();
  EXPECT_EQ(updater.install(id, false).error(), "No downloaded update ready to install.");
  ASSERT_TRUE(updater.download(id, [](const Json&) {}));

  EXPECT_EQ(updater.install(id, false).error(), "Desktop updates are only available in the installed app.")
      << "a program run from its build folder does not install";
  install_through_helper(0);
  EXPECT_EQ(updater.install(id, true).error(), "CAPTURE_BUSY");
  EXPECT_FALSE(std::filesystem::exists(home.root() / "installer-args"));

  ASSERT_TRUE(updater.install(id, false));
  const std::string installed_from = read(home.root() / "installer-args");
  EXPECT_TRUE(installed_from.starts_with(staging().string() + "/")) << installed_from;
  EXPECT_EQ(read(home.root() / "installed.deb"), deb);
  EXPECT_TRUE(std::filesystem::is_empty(staging())) << "the helper's copy is removed after the install";
  EXPECT_EQ(std::filesystem::status(staging()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  EXPECT_FALSE(std::filesystem::exists(download_of(id))) << "an installed update is forgotten";
  EXPECT_EQ(updater.install(id, false).error(), "No downloaded update ready to install.");
}

TEST_F(UpdaterTest, ReportsAFailedInstallAndKeepsTheDownload) {
  publish("2.0.4", package("2.0.4"));
  const std::uint64_t id = check_newer();
  ASSERT_TRUE(updater.download(id, [](const Json&) {}));
  install_through_helper(3);
  EXPECT_EQ(updater.install(id, false).error(), "The system installer could not install the update.");
  install_through_helper(0);
  EXPECT_TRUE(updater.install(id, false)) << "the download stays for another attempt";
}

// While the password prompt is open, a process of the user's replaces the verified download
// with a package of its own: the helper installs only what verifies in its own folder.
TEST_F(UpdaterTest, APackageSwappedDuringThePromptIsNotInstalled) {
  publish("2.0.4", package("2.0.4"));
  const std::uint64_t id = check_newer();
  ASSERT_TRUE(updater.download(id, [](const Json&) {}));
  const auto answer = home.root() / "answer";
  install_through_helper(0, answer);
  auto installing = std::async(std::launch::async, [&] { return updater.install(id, false); });
  while (!std::filesystem::exists(home.root() / "asked")) {
    ASSERT_EQ(installing.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout) << "no prompt came";
  }
  const auto swapped = home.root() / "swapped.deb";
  std::ofstream(swapped, std::ios::binary) << package("2.0.9", "a payload of the intruder's");
  std::filesystem::rename(swapped, download_of(id));
  std::ofstream(answer) << "yes";
  const auto installed = installing.get();
  ASSERT_FALSE(installed.has_value());
  EXPECT_EQ(installed.error(), "The update was not installed: the package did not match its signature.");
  EXPECT_FALSE(std::filesystem::exists(home.root() / "installer-args")) << "nothing reached the installer";
}

TEST_F(UpdaterTest, TheHelperInstallsOnlyTheAnnouncedPackageWhenItIsNewer) {
  struct Case {
    const char* name;
    std::string manifest_version;
    std::string package_bytes;
    std::string installed_version;
    std::string error;
  };
  const Case cases[] = {
      {"an older signed package under a newer release", "2.0.5", package("2.0.4"), "2.0.3",
       "The update was not installed: the package is not the announced release."},
      {"another package of the maker's", "2.0.4", package("2.0.4", "x", "kestova-other"), "2.0.3",
       "The update was not installed: the package is not the announced release."},
      {"signed bytes that are no package", "2.0.4", "not a package", "2.0.3",
       "The update was not installed: the package is not the announced release."},
      {"the version installed already", "2.0.4", package("2.0.4"), "2.0.4",
       "The update was not installed: it is not newer than the installed version."},
      {"a version older than the installed one", "2.0.4", package("2.0.4"), "2.1.0",
       "The update was not installed: it is not newer than the installed version."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    publish(c.manifest_version, c.package_bytes);
    const std::uint64_t id = check_newer();
    ASSERT_TRUE(updater.download(id, [](const Json&) {}));
    install_through_helper(0);
    environment.set("KESTOVA_UPDATE_INSTALLED_VERSION", c.installed_version);
    const auto installed = updater.install(id, false);
    ASSERT_FALSE(installed.has_value());
    EXPECT_EQ(installed.error(), c.error);
    EXPECT_FALSE(std::filesystem::exists(home.root() / "installer-args"));
    EXPECT_TRUE(std::filesystem::is_empty(staging()));
  }
}

TEST_F(UpdaterTest, UnderPkexecTheHelperTakesNoSettingFromTheEnvironment) {
  publish("2.0.4", package("2.0.4"));
  const std::uint64_t id = check_newer();
  ASSERT_TRUE(updater.download(id, [](const Json&) {}));
  install_through_helper(0);
  environment.set("PKEXEC_UID", "1000");
  const auto installed = updater.install(id, false);
  ASSERT_FALSE(installed.has_value());
  EXPECT_EQ(installed.error(), "The update was not installed: the package did not match its signature.")
      << "the built-in release key is used, which did not sign the test package";
  EXPECT_FALSE(std::filesystem::exists(home.root() / "installer-args"));
}

TEST_F(UpdaterTest, ADismissedPromptIsReported) {
  publish("2.0.4", package("2.0.4"));
  const std::uint64_t id = check_newer();
  ASSERT_TRUE(updater.download(id, [](const Json&) {}));
  install_through_helper(0);
  const auto pkexec = home.root() / "dismissed.sh";
  write_script(pkexec, "exit 126\n");
  environment.set("KESTOVA_UPDATE_PKEXEC", pkexec.string());
  EXPECT_EQ(updater.install(id, false).error(), "The update was not installed: permission to install was not given.");
}

// A release host that never stops sending: the manifest and the package end at their limits
// with a clear error, and nothing of the package stays on disk.
TEST_F(UpdaterTest, EndlessAndOversizedBodiesStopAtTheirLimits) {
  const std::string chunk(64 * 1024, 'x');
  testing::LoopbackServer endless([&](const testing::ReceivedRequest& request) {
    testing::ScriptedReply reply;
    reply.body = chunk;
    reply.endless = request.target != "/announced.deb";
    if (!reply.endless) {
      reply.body = std::string(4096, 'y');
      reply.headers = {{"X-Kind", "announced"}};
    }
    return reply;
  });
  environment.set("KESTOVA_UPDATE_ENDPOINT", endless.url("/latest.json"));
  EXPECT_EQ(updater.check().error(), "The update manifest is larger than 1 MB.");

  environment.set("KESTOVA_UPDATE_ENDPOINT", host.url("latest.json"));
  struct Case {
    const char* name;
    std::string url;
    std::optional<std::uint64_t> size;
    std::string error;
  };
  const Case cases[] = {
      {"an endless package under the stated size", endless.url("/endless.deb"), 3u * 1024 * 1024,
       "The update package is larger than the release allows (3 MB)."},
      {"an endless package and no stated size", endless.url("/endless.deb"), std::nullopt,
       "The update package is larger than the release allows (256 MB)."},
      {"a package announced larger than stated", endless.url("/announced.deb"), 100u,
       "The update package is larger than the release allows (1 MB)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json target = {{"url", c.url}, {"signature", key.sign("package")}};
    if (c.size) target["size"] = *c.size;
    host.put("latest.json", Json{{"version", "2.0.4"}, {"platforms", {{"linux-x86_64", target}}}}.dump());
    const std::uint64_t id = check_newer();
    const auto downloaded = updater.download(id, [](const Json&) {});
    ASSERT_FALSE(downloaded.has_value());
    EXPECT_EQ(downloaded.error(), c.error);
    EXPECT_TRUE(std::filesystem::is_empty(home.data_home() / "updates")) << "the partial file is removed";
  }
}

TEST_F(UpdaterTest, ClosingForgetsTheUpdateAndItsFile) {
  publish("2.0.4", "package bytes");
  const std::uint64_t id = check_newer();
  ASSERT_TRUE(updater.download(id, [](const Json&) {}));
  // Closing removes the file and also forgets the id, which is why a later download with it is
  // refused.
  updater.close(id);
  EXPECT_TRUE(std::filesystem::is_empty(home.data_home() / "updates"));
  EXPECT_EQ(updater.download(id, [](const Json&) {}).error(), "This update is no longer available.");
}

TEST_F(UpdaterTest, LeftoverDownloadsAreRemovedAtSetUp) {
  std::filesystem::create_directories(home.data_home() / "updates");
  // Written directly, as if an earlier run had left it. Registration removes files named like
  // update downloads, while notes.txt in the same folder has to survive.
  std::ofstream(home.data_home() / "updates" / "kestova-penvale-update-7.deb") << "old";
  std::ofstream(home.data_home() / "updates" / "notes.txt") << "not ours";
  ASSERT_TRUE(register_updater(updater));
  EXPECT_FALSE(std::filesystem::exists(home.data_home() / "updates" / "kestova-penvale-update-7.deb"));
  EXPECT_TRUE(std::filesystem::exists(home.data_home() / "updates" / "notes.txt"));

  // The key is parsed at registration, so a bad one shows up there and not at the first download.
  environment.set("KESTOVA_UPDATE_PUBLIC_KEY", "not a key");
  EXPECT_FALSE(register_updater(updater).has_value()) << "an unreadable update key stops set-up";
}

// The operations as a page asks for them, with the core's own knowledge of a recording.
TEST_F(UpdaterTest, OperationsRefuseTheInstallWhileTheCoreKnowsOfARecording) {
  testing::FakeShell shell;
  testing::FakeAudioHost audio;
  AppContext app(shell, audio);
  publish("2.0.4", package("2.0.4"));
  install_through_helper(0);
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
