/*
 * Resolves /proc/self/exe once into a function-local static, and later swaps the process image for
 * that path with execv.
 */
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "shell/relaunch.h"

namespace kestova::shell {
namespace {

std::string& program_path() {
  static std::string path;
  return path;
}

}  // namespace

void remember_program_for_relaunch() {
  std::error_code ec;
  program_path() = std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

void relaunch_program(int exit_code) {
  const std::string& path = program_path();
  if (!path.empty()) {
    char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
    ::execv(path.c_str(), argv);
    std::cerr << "[updater] relaunch of " << path << " failed: " << std::strerror(errno) << '\n';
  }
  // Reached when no path was stored or execv returned, which it does only on failure; _Exit runs
  // no static destructors or atexit handlers.
  std::_Exit(exit_code);
}

}  // namespace kestova::shell
