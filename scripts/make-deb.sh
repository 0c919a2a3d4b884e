#!/usr/bin/env bash
# Builds the Debian package of the program from the release build:
#   build/kestova-penvale_<version>_amd64.deb
# The program goes to /usr/lib/kestova-penvale with a launcher link in /usr/bin, beside it the
# update install helper that pkexec runs (its polkit action to /usr/share/polkit-1/actions), the
# desktop entry (menu, icon, "kestova" link handler) to /usr/share/applications, the icons to the
# hicolor theme. Dependencies come from the libraries the program links (dpkg-shlibdeps) plus
# what Qt WebEngine loads at run time. lintian checks the result when it is installed.
# KESTOVA_DEB_VERSION overrides the package version (the program's own version otherwise);
# KESTOVA_DEB_DIR the output folder (build/ otherwise). Prints the package's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
program="$build/kestova-penvale"
helper="$build/tools/kestova-penvale-install-update"
for built in "$program" "$helper"; do
  [ -x "$built" ] || { echo "make-deb: $built is missing: run make build first" >&2; exit 1; }
done

package=kestova-penvale
desktop_id=com.kestova.mirelux
maintainer="Kestova <packages@kestova.net>"
version=${KESTOVA_DEB_VERSION:-$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")}
[ -n "$version" ] || { echo "make-deb: no version in $build/CMakeCache.txt" >&2; exit 1; }
out_dir=${KESTOVA_DEB_DIR:-$build}
arch=$(dpkg --print-architecture)
deb="$out_dir/${package}_${version}_${arch}.deb"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage="$work/stage"
umask 022

install -d "$stage/usr/lib/$package" "$stage/usr/bin" "$stage/usr/share/applications" \
  "$stage/usr/share/doc/$package" "$stage/usr/share/polkit-1/actions" "$stage/DEBIAN"
# Stripped as dh_strip does it: symbols and notes out, the code as built.
install -m 0755 "$program" "$stage/usr/lib/$package/$package"
install -m 0755 "$helper" "$stage/usr/lib/$package/$package-install-update"
for binary in "$stage/usr/lib/$package/$package" "$stage/usr/lib/$package/$package-install-update"; do
  strip --strip-unneeded --remove-section=.comment --remove-section=.note "$binary"
done
install -m 0644 "$root/packaging/$desktop_id.install-update.policy" \
  "$stage/usr/share/polkit-1/actions/$desktop_id.install-update.policy"
ln -s "../lib/$package/$package" "$stage/usr/bin/$package"

sed -e "s|@KESTOVA_DESKTOP_EXEC@|$package|" -e "s|@KESTOVA_DESKTOP_TRYEXEC@|$package|" \
  "$root/packaging/$desktop_id.desktop.in" >"$stage/usr/share/applications/$desktop_id.desktop"
chmod 0644 "$stage/usr/share/applications/$desktop_id.desktop"
for size in 32 128 256; do
  install -D -m 0644 "$root/icons/${size}x${size}.png" \
    "$stage/usr/share/icons/hicolor/${size}x${size}/apps/$desktop_id.png"
done

install -m 0644 "$root/packaging/copyright" "$stage/usr/share/doc/$package/copyright"
sed "1s/([^)]*)/($version)/" "$root/packaging/changelog" | gzip -9n >"$stage/usr/share/doc/$package/changelog.gz"
chmod 0644 "$stage/usr/share/doc/$package/changelog.gz"

# dpkg-shlibdeps reads the package list of a source tree: a minimal one stands in.
mkdir -p "$work/src/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$package" "$package" >"$work/src/debian/control"
shlib_depends=$(cd "$work/src" && dpkg-shlibdeps -O "$stage/usr/lib/$package/$package" \
  "$stage/usr/lib/$package/$package-install-update" | sed -n 's/^shlibs:Depends=//p')
# Started at run time, not linked: the web engine's helper process (its library's symbols
# file names it on current Debian, not on every release), and pkexec for updates.
depends=$shlib_depends
[[ "$depends" == *libqt6webenginecore6-bin* ]] || depends="$depends, libqt6webenginecore6-bin"
recommends=pkexec

# Fonts for every script the interface shows: the output languages' own names (Noto core),
# Chinese, Japanese and Korean (Noto CJK), the templates' emoji icons.
recommends="fonts-noto-core, fonts-noto-cjk, fonts-noto-color-emoji"

installed_size=$(du -k -s --apparent-size --exclude=DEBIAN "$stage" | cut -f1)
cat >"$stage/DEBIAN/control" <<CONTROL
Package: $package
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $installed_size
Depends: $depends
Recommends: $recommends
Section: sound
Priority: optional
Homepage: https://kestova.net/penvale
Description: lightweight desktop note companion for meetings
 Kestova Penvale captures the microphone and the sound the computer plays
 during a meeting, shows the live transcript, and turns it with the user's
 own notes into a structured meeting note through note templates.
 .
 It opens kestova:// links, which finish browser-based sign-in.
CONTROL
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
# The install helper's private folder is made at the first update; a purge takes it away.
cat >"$stage/DEBIAN/postrm" <<'POSTRM'
#!/bin/sh
set -e
if [ "$1" = purge ]; then
  rm -rf /var/lib/kestova-penvale
fi
POSTRM
chmod 0755 "$stage/DEBIAN/postrm"

mkdir -p "$out_dir"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "$deb"
