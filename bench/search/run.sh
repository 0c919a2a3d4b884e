#!/usr/bin/env bash
# Usage: run.sh BUILD_DIR — figures of the search across every note (see index_figures.mjs):
# builds the search bench page (ui/bench/search) and measures it in Debian's chromium.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
page=$(mktemp -d)
trap 'rm -rf "$page"' EXIT
(cd "$root/ui" && npx --no-install vite build bench/search --outDir "$page" --emptyOutDir --logLevel error) || exit 1
KESTOVA_UI_DIST="$page" node "$root/bench/search/index_figures.mjs"
