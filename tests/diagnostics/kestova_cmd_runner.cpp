/*
 * Runs the command in a forked child whose standard streams are files in the work folder, then
 * turns what it wrote into a CmdRun. Input is written before the fork, and output is read after
 * the child has ended, so no pipe can fill up and block either side. The file names are fixed: a
 * second run in the same folder overwrites the first one's files, and two runs must not share a
 * folder at the same time.
 */
#include "kestova_cmd_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "file_fixtures.h"

namespace kestova::testing {

CmdRun run_kestova_cmd(const std::filesystem::path& work, const std::vector<std::string>& args,
                       const std::string& input, std::optional<rlim_t> file_size_limit) {
  const auto in_file = work / "cmd-stdin";
  const auto out_file = work / "cmd-stdout";
  const auto err_file = work / "cmd-stderr";
  write_bytes(in_file, input);

  std::vector<std::string> argv_text = {KESTOVA_CMD_PATH};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into argv_text, so that vector must not change from here until execv.
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const pid_t child = ::fork();
  if (child == 0) {
    const int in = ::open(in_file.c_str(), O_RDONLY);
    const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // 126 and the 127 after execv reach the caller as exit codes, telling a failed setup from a
    // failed start.
    if (in < 0 || out < 0 || err < 0) ::_exit(126);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    // An ignored signal and the limit both survive execv, so the command sees a write error
    // instead of being killed. The limit covers the redirected output files as well.
    if (file_size_limit) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{*file_size_limit, *file_size_limit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);

  // -1 stands for a child that did not exit by itself, such as one ended by a signal.
  CmdRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}, read_bytes(err_file)};
  std::istringstream out(read_bytes(out_file));
  // Without exceptions, a line that is not JSON becomes a discarded value, which keeps its place
  // in the count.
  for (std::string line; std::getline(out, line);) run.lines.push_back(Json::parse(line, nullptr, false));
  return run;
}

// dump() escapes line breaks inside strings, so a command stays on one line whatever its arguments
// hold.
std::string command_line(std::string_view name, const Json& args) {
  return Json{{"cmd", name}, {"args", args}}.dump() + "\n";
}

}  // namespace kestova::testing
