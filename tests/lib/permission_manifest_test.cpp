/*
 * Holds the permission manifest to the command table and to fixed lists of callers, operations and
 * addresses. The first test ties the sets to the table, so a command added to one alone fails. The
 * others ask the manifest's yes-or-no questions and compare the replies with expected values, with
 * refused cases beside granted ones.
 */
#include "lib/permission_manifest.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "lib/command_table.h"

namespace kestova {
namespace {

const std::string kApp = "kestova-app://localhost";

// Starts each command at zero and adds one for every set that names it. A final 0 is a command
// without a set, and 2 one that is listed twice. Lookup uses find, because operator[] would
// quietly add a name that the table lacks.
TEST(PermissionManifest, EveryCommandOfTheTableIsInExactlyOneSetAndNoSetNamesAnotherCommand) {
  std::map<std::string_view, int> sets_per_command;
  for (const auto& spec : command_specs()) sets_per_command[spec.name] = 0;
  std::set<std::string_view> set_names;
  for (const auto& set : manifest::permission_sets()) {
    EXPECT_TRUE(set_names.insert(set.name).second) << "set named twice: " << set.name;
    EXPECT_FALSE(set.commands.empty()) << set.name;
    for (auto command : set.commands) {
      auto it = sets_per_command.find(command);
      if (it == sets_per_command.end()) {
        ADD_FAILURE() << set.name << " names " << command << ", which is not in the command table";
      } else {
        ++it->second;
      }
    }
  }
  for (const auto& [command, sets] : sets_per_command) EXPECT_EQ(sets, 1) << command;
}

// Both window and origin must match: each granted window also appears with an origin or beside a
// window that is refused. Every case runs over the whole table, so one command granted differently
// is enough to fail.
TEST(PermissionManifest, GrantsCommandsToTheProgramsOwnPagesInThreeWindowsOnly) {
  struct Case {
    const char* window;
    std::string origin;
    bool granted;
  };
  const Case cases[] = {
      {"main", kApp, true},
      {"recording-float", kApp, true},
      {"oauth-microsoft", kApp, true},
      {"oauth-wechat", kApp, false},
      {"main", "http://127.0.0.1:8080", false},
      {"oauth-microsoft", "https://login.example.com", false},
      {"main", "kestova-app://elsewhere", false},
      // Origins that only begin like the program's own.
      {"main", kApp + ":8080", false},
      {"main", kApp + ".evil", false},
      {"some-other-window", kApp, false},
  };
  for (const Case& c : cases) {
    for (const auto& spec : command_specs()) {
      EXPECT_EQ(manifest::command_granted(Caller{c.window, c.origin}, spec.name), c.granted)
          << c.window << " " << c.origin << " " << spec.name;
    }
  }
}

TEST(PermissionManifest, WithholdsResizingAlwaysOnTopAndDecorations) {
  const Caller main{"main", kApp};
  for (auto op : {"window.minimize", "window.toggle_maximize", "window.close", "window.start_dragging",
                  "window.set_position", "window.set_background_color", "process.exit", "process.restart",
                  "updater.download_and_install", "opener.open_url", "deep_link.register", "event.emit"}) {
    EXPECT_TRUE(manifest::operation_granted(main, op)) << op;
  }
  for (auto op : {"window.set_size", "window.set_always_on_top", "window.set_decorations", "window.set_title"}) {
    EXPECT_FALSE(manifest::operation_granted(main, op)) << op;
  }
  // The same operation is granted to the main window above, so here the window alone causes the
  // refusal.
  EXPECT_FALSE(manifest::operation_granted(Caller{"oauth-wechat", kApp}, "window.close"));
}

TEST(PermissionManifest, UrlAllowList) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"ms-settings:sound", true},
      {"ms-settings:privacy-microphone", true},
      {"x-apple.systempreferences:com.apple.preference.security", true},
      {"https://example.com/help", true},
      {"https://accounts.google.com/o/oauth2/auth?x=1", true},
      {"http://127.0.0.1:8767/oauth/microsoft/callback", true},
      {"http://localhost:3000/", true},
      {"http://example.com/", true},
      {"mailto:someone@example.com", true},
      {"tel:+123", true},
      {"ftp://example.com/file", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(manifest::url_allowed(c.url), c.allowed) << c.url;
}

}  // namespace
}  // namespace kestova
