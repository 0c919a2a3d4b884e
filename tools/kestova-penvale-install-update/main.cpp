// kestova-penvale-install-update PACKAGE VERSION SIGNATURE: installs a downloaded update as root,
// started by the program through pkexec. It trusts nothing the user can change: it installs its
// own checked copy of PACKAGE, and settings from the environment count only when it was not
// started through pkexec (then it runs with its caller's rights and they grant nothing).
#include <cstdlib>
#include <iostream>

#include "deep_links/update_install.h"

int main(int argc, char** argv) {
  using namespace kestova::deep_links;
  if (argc != 4) {
    std::cerr << "usage: kestova-penvale-install-update PACKAGE VERSION SIGNATURE\n";
    return static_cast<int>(InstallStatus::usage);
  }
  const bool through_pkexec = std::getenv("PKEXEC_UID") != nullptr;
  const auto installed = install_update({argv[1], argv[2], argv[3]}, install_settings(!through_pkexec));
  if (installed) return static_cast<int>(InstallStatus::installed);
  std::cerr << "kestova-penvale-install-update: " << installed.error().detail << "\n";
  return static_cast<int>(installed.error().status);
}
