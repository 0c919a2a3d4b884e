// kestova_api_request through the real kestova-cmd binary.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>
#include <sstream>

#include "kestova_api/support/loopback_server.h"
#include "lib/json.h"
#include "support/temp_home.h"

extern char** environ;

namespace kestova::kestova_api {
namespace {

namespace support = kestova::testing;
using ::testing::Contains;

struct Finished {
  int exit_code = -1;
  std::string out;
  std::string err;
};

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs kestova-cmd with `args`, its standard output and error going to files under `folder`.
Finished run_kestova_cmd(const std::vector<std::string>& args, const std::filesystem::path& folder) {
  const auto out_path = folder / "stdout";
  const auto err_path = folder / "stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv{const_cast<char*>(KESTOVA_CMD_PATH)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  Finished finished;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, KESTOVA_CMD_PATH, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return finished;
  int status = 0;
  waitpid(pid, &status, 0);
  finished.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  finished.out = read_file(out_path);
  finished.err = read_file(err_path);
  return finished;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(KestovaCmd, ProxiesARequestAndLogsItsLine) {
  support::TempHome home;
  support::LoopbackServer server([](const support::ReceivedRequest&) {
    return support::ScriptedReply{.headers = {{"X-New-Token", "renewed"}}, .body = "pong"};
  });
  const std::string args = Json{{"request", {{"url", " " + server.url("/x") + " "}}}}.dump();

  const Finished run = run_kestova_cmd({"kestova_api_request", args}, home.root());

  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            R"({"cmd":"kestova_api_request","ok":{"status":200,"body":"pong","headers":{"X-New-Token":"renewed"}}})"
            "\n");
  EXPECT_THAT(split_lines(run.err), Contains("[api] GET /x 返回结果是 status=200 size=4"));
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received()[0].target, "/x");
}

TEST(KestovaCmd, ReportsATransportFailureAsTheCommandsError) {
  support::TempHome home;
  support::ClosedPort closed;
  const std::string args =
      Json{{"request", {{"url", "http://127.0.0.1:" + std::to_string(closed.port()) + "/x"}}}}.dump();

  const Finished run = run_kestova_cmd({"kestova_api_request", args}, home.root());

  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, R"({"cmd":"kestova_api_request","err":"KESTOVA_REQUEST_UNREACHABLE"})"
                     "\n");
  EXPECT_THAT(split_lines(run.err), Contains("[api] GET /x 返回结果是 失败 KESTOVA_REQUEST_UNREACHABLE"));
}

}  // namespace
}  // namespace kestova::kestova_api
