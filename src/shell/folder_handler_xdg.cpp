#include "shell/folder_handler.h"

#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/unicode_text.h"
#include "lib/paths.h"

namespace kestova::shell {
namespace {

constexpr int kQueryTimeoutMs = 3000;

std::string trim(std::string_view text) { return std::string(unicode::trim_white_space(text)); }

std::vector<std::filesystem::path> data_dirs() {
  std::vector<std::filesystem::path> dirs{paths::data_home()};
  const char* data_dirs = std::getenv("XDG_DATA_DIRS");
  std::istringstream list(data_dirs != nullptr && *data_dirs != '\0' ? data_dirs : "/usr/local/share:/usr/share");
  for (std::string dir; std::getline(list, dir, ':');) {
    if (!dir.empty()) dirs.emplace_back(dir);
  }
  return dirs;
}

}  // namespace

std::optional<std::filesystem::path> find_desktop_entry(std::string_view id) {
  if (id.empty() || id.find('/') != std::string_view::npos || id.starts_with('.')) return std::nullopt;
  for (const auto& dir : data_dirs()) {
    const auto entry = dir / "applications" / std::string(id);
    std::error_code ec;
    if (std::filesystem::is_regular_file(entry, ec)) return entry;
  }
  return std::nullopt;
}

bool is_file_manager_entry(std::string_view entry) {
  std::istringstream lines{std::string(entry)};
  bool in_main_group = false;
  for (std::string line; std::getline(lines, line);) {
    const std::string text = trim(line);
    if (text.starts_with('[')) {
      in_main_group = text == "[Desktop Entry]";
      continue;
    }
    if (!in_main_group || !text.starts_with("Categories")) continue;
    const auto equals = text.find('=');
    if (equals == std::string::npos || trim(std::string_view(text).substr(10, equals - 10)) != "") continue;
    std::istringstream categories(text.substr(equals + 1));
    for (std::string category; std::getline(categories, category, ';');) {
      if (trim(category) == "FileManager") return true;
    }
  }
  return false;
}

std::string default_folder_handler() {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (program.isEmpty()) return {};
  QProcess query;
  query.start(program, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("inode/directory")});
  if (!query.waitForFinished(kQueryTimeoutMs)) {
    query.kill();
    query.waitForFinished(kQueryTimeoutMs);
    return {};
  }
  if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) return {};
  return trim(query.readAllStandardOutput().toStdString());
}

bool folders_open_in_a_file_manager() {
  const auto entry = find_desktop_entry(default_folder_handler());
  if (!entry) return false;
  std::ifstream in(*entry);
  std::stringstream text;
  text << in.rdbuf();
  return is_file_manager_entry(text.str());
}

}  // namespace kestova::shell
