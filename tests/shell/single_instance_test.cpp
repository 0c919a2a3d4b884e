#include "shell/single_instance.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "shell/instance_user.h"

namespace kestova::shell {
namespace {

using ::testing::ElementsAre;

class SingleInstanceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (QCoreApplication::instance() == nullptr) {
      static int argc = 1;
      static char name[] = "shell_tests";
      static char* argv[] = {name, nullptr};
      static QCoreApplication app(argc, argv);
    }
  }

  void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
  QString socket_path() const { return folder_.filePath(QStringLiteral("app.instance")); }

  // Runs `work` on its own thread (a later start blocks on the socket) while this thread
  // serves the running instance's events; returns what `work` returned.
  template <typename Work>
  auto while_serving(Work work) {
    std::atomic<bool> done = false;
    decltype(work()) result;
    std::thread later([&] {
      result = work();
      done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    later.join();
    // Let the running instance read what is still in flight.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return result;
  }

  QTemporaryDir folder_;
};

TEST_F(SingleInstanceTest, ALaterStartHandsItsArgumentsAndFolderToTheRunningOne) {
  SingleInstance running(socket_path());
  std::vector<HandOverMessage> received;
  running.on_hand_over([&](const HandOverMessage& message) { received.push_back(message); });
  ASSERT_EQ(running.claim({{"/bin/k"}, "/first"}), StartRole::kRunning);

  auto role = while_serving([&] {
    SingleInstance later(socket_path());
    return later.claim({{"/bin/k", "kestova://oauth/microsoft/callback?code=1&state=2", "two words"}, "/second"});
  });

  EXPECT_EQ(role, StartRole::kHandedOver);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_THAT(received[0].arguments,
              ElementsAre("/bin/k", "kestova://oauth/microsoft/callback?code=1&state=2", "two words"));
  EXPECT_EQ(received[0].working_folder, "/second");
  EXPECT_EQ(QFileInfo(socket_path()).permissions() & (QFile::ReadOther | QFile::WriteOther), 0);
}

TEST_F(SingleInstanceTest, ASocketLeftByAProgramThatDiedDoesNotStopTheNextStart) {
  // A socket file nobody listens on, as a killed program leaves it.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray path = socket_path().toLocal8Bit();
  std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
  ASSERT_TRUE(QFileInfo::exists(socket_path()));

  SingleInstance next(socket_path());
  ASSERT_EQ(next.claim({{"/bin/k"}, "/"}), StartRole::kRunning);
  bool handed = false;
  next.on_hand_over([&](const HandOverMessage&) { handed = true; });
  auto role = while_serving([&] { return SingleInstance(socket_path()).claim({{"/bin/k"}, "/"}); });
  EXPECT_EQ(role, StartRole::kHandedOver);
  EXPECT_TRUE(handed);
}

TEST_F(SingleInstanceTest, AMessageThatIsNotAHandOverIsDroppedAndTheNextOneStillArrives) {
  SingleInstance running(socket_path());
  std::vector<HandOverMessage> received;
  running.on_hand_over([&](const HandOverMessage& message) { received.push_back(message); });
  ASSERT_EQ(running.claim({{"/bin/k"}, "/"}), StartRole::kRunning);

  while_serving([&] {
    QLocalSocket socket;
    socket.connectToServer(socket_path());
    socket.waitForConnected(2000);
    socket.write("{\"arguments\": [1, 2]}\n");
    socket.waitForBytesWritten(2000);
    return socket.waitForReadyRead(2000);
  });
  auto role = while_serving([&] { return SingleInstance(socket_path()).claim({{"/bin/k", "x"}, "/"}); });

  EXPECT_EQ(role, StartRole::kHandedOver);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_THAT(received[0].arguments, ElementsAre("/bin/k", "x"));
}

// A desktop session without XDG_RUNTIME_DIR: the socket must not sit in the temporary folder
// itself, where another user can put a listener of their own at its name first.
class InstanceSocketWithoutRuntimeFolder : public SingleInstanceTest {
 protected:
  void SetUp() override {
    SingleInstanceTest::SetUp();
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
    }
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("TMPDIR", folder_.path().toLocal8Bit().constData(), 1);
  }
  void TearDown() override {
    ::unsetenv("TMPDIR");
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
  }
  [[nodiscard]] std::filesystem::path temp() const { return folder_.path().toStdString(); }
  [[nodiscard]] std::string own_name() const { return "com.kestova.mirelux-" + std::to_string(::getuid()); }

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(InstanceSocketWithoutRuntimeFolder, ItLivesInAPrivateFolderSoASquatterGetsNoHandOver) {
  QLocalServer squatter;
  ASSERT_TRUE(squatter.listen(QString::fromStdString((temp() / (own_name() + ".instance")).string())));

  const auto path = instance_socket_path();
  ASSERT_TRUE(path.has_value()) << path.error();
  const std::filesystem::path folder = std::filesystem::path(path->toStdString()).parent_path();
  EXPECT_EQ(folder, temp() / own_name());
  struct stat info {};
  ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(info.st_uid, ::getuid());

  SingleInstance first(*path);
  EXPECT_EQ(first.claim({{"/bin/k", "kestova://oauth/microsoft/callback?code=1&state=2"}, "/"}), StartRole::kRunning);
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_FALSE(squatter.hasPendingConnections()) << "the squatter heard nothing";
  EXPECT_EQ(instance_socket_path(), path) << "a later start finds the same folder";
}

TEST_F(InstanceSocketWithoutRuntimeFolder, AFolderThatIsALinkOrOpenToOthersIsRefused) {
  const auto own = temp() / own_name();
  const auto elsewhere = temp() / "elsewhere";
  std::filesystem::create_directory(elsewhere);
  ::chmod(elsewhere.c_str(), 0700);
  const auto folder_with = [&](mode_t mode, std::optional<uid_t> owner = {}) {
    return [&own, mode, owner] {
      std::filesystem::create_directory(own);
      ::chmod(own.c_str(), mode);
      if (owner) ASSERT_EQ(::chown(own.c_str(), *owner, *owner), 0);
    };
  };
  struct Case {
    const char* name;
    std::function<void()> prepare;
  };
  std::vector<Case> cases = {
      {"open to others", folder_with(0777)},
      {"readable by the group", folder_with(0750)},
      {"a link to a private folder", [&] { std::filesystem::create_directory_symlink(elsewhere, own); }},
  };
  // Only root can hand a folder to another user.
  if (::getuid() == 0) cases.push_back({"another user's", folder_with(0700, 65534)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(own);
    c.prepare();
    const auto path = instance_socket_path();
    ASSERT_FALSE(path.has_value()) << path->toStdString();
    EXPECT_NE(path.error().find(own.string()), std::string::npos) << path.error();
  }
  std::filesystem::remove_all(own);
}

TEST(HandOverMessageFormat, ReadsBackWhatItWritesAndNothingElse) {
  const HandOverMessage message{{"/bin/k", "say \"hi\"\n", ""}, "/home/a b"};
  const auto decoded = decode_hand_over(encode_hand_over(message));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->arguments, message.arguments);
  EXPECT_EQ(decoded->working_folder, message.working_folder);
  EXPECT_TRUE(encode_hand_over(message).endsWith('\n'));
  EXPECT_EQ(encode_hand_over(message).count('\n'), 1);

  for (const char* line :
       {"", "not json", "[]", R"({"arguments": ["a"]})", R"({"workingFolder": "/"})",
        R"({"arguments": "a", "workingFolder": "/"})", R"({"arguments": ["a", 1], "workingFolder": "/"})",
        R"({"arguments": [], "workingFolder": 5})"}) {
    EXPECT_FALSE(decode_hand_over(line).has_value()) << line;
  }
}

}  // namespace
}  // namespace kestova::shell
