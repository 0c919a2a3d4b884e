#!/usr/bin/env bash
# Usage: run.sh BUILD_DIR — frame figures of the transcript panel (see panel_frames.mjs): builds
# the panel's bench page (ui/bench/transcriptPanel) and measures it in Debian's chromium.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
page=$(mktemp -d)
trap 'rm -rf "$page"' EXIT
(cd "$root/ui" && npx --no-install vite build bench/transcriptPanel --outDir "$page" --emptyOutDir --logLevel error) || exit 1
KESTOVA_UI_DIST="$page" node "$root/bench/capture_views/panel_frames.mjs"
