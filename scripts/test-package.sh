#!/usr/bin/env bash
# The Debian package on this machine: builds it (scripts/make-deb.sh), checks it with lintian,
# installs it with apt-get, checks the desktop entry and the kestova link handler, starts the
# installed program under a private X server, and removes the package again. It changes the
# machine (as root), so scripts/test.sh runs it only when CI=true or KESTOVA_TEST_PACKAGE=1.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
package=kestova-penvale
desktop_file=/usr/share/applications/com.kestova.mirelux.desktop

if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
  echo "[package] $package is already installed here: this check would replace and remove it" >&2
  exit 1
fi
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

deb=$(bash "$root/scripts/make-deb.sh")
echo "[package] built $deb"
lintian --fail-on error --suppress-tags no-manual-page "$deb"
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ "$recommends" == *fonts-noto-core* && "$recommends" == *fonts-noto-cjk* ]] || {
  echo "[package] Recommends lacks the Noto fonts: '$recommends'" >&2
  exit 1
}

scratch=$(mktemp -d)
remove_package() {
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get purge -y -qq "$package" >/dev/null || true
  rm -rf "$scratch"
}
trap remove_package EXIT
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "$deb"

desktop-file-validate "$desktop_file"
for size in 32 128 256; do
  test -f "/usr/share/icons/hicolor/${size}x${size}/apps/com.kestova.mirelux.png"
done
test -x "/usr/bin/$package"
test -x "/usr/lib/$package/$package-install-update"
polkit_action=/usr/share/polkit-1/actions/com.kestova.mirelux.install-update.policy
grep -q "<annotate key=\"org.freedesktop.policykit.exec.path\">/usr/lib/$package/$package-install-update<" "$polkit_action"
# A user who never started the program finds the handler in the desktop database.
handler=$(env -u XDG_CURRENT_DESKTOP HOME="$scratch" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" \
  xdg-mime query default x-scheme-handler/kestova)
[ "$handler" = "com.kestova.mirelux.desktop" ] || {
  echo "[package] the desktop database names '$handler' for kestova links" >&2
  exit 1
}

"$root/scripts/with-display.sh" bash -c \
  "cd '$root/e2e' && KESTOVA_PROGRAM=/usr/bin/$package QTWEBENGINE_DISABLE_SANDBOX=1 node --test package/"

trap - EXIT
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get purge -y -qq "$package"
rm -rf "$scratch"
for path in "/usr/lib/$package" "/usr/bin/$package" "$desktop_file" "/usr/share/doc/$package" "$polkit_action" \
  "/var/lib/$package"; do
  if [ -e "$path" ] || [ -L "$path" ]; then
    echo "[package] $path is left after removal" >&2
    exit 1
  fi
done
echo "[package] installed, started and removed cleanly"
