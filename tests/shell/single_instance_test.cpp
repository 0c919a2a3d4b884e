#include "shell/single_instance.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <atomic>
#include <cstring>
#include <thread>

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
