#!/usr/bin/env bash
# Runs a command with a private X server (Xvfb, 1920 × 1080) and stops the server afterwards.
# The server picks a free display number itself and reports it once it accepts clients, so
# several of these can start at the same moment without meeting on one display.
set -euo pipefail
folder=$(mktemp -d "${TMPDIR:-/tmp}/kestova-display.XXXXXX")
xvfb_pid=""
stop() {
  [ -z "$xvfb_pid" ] || { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }
  rm -rf "$folder"
}
trap stop EXIT
mkfifo "$folder/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$folder/display" >/dev/null 2>&1 &
xvfb_pid=$!
read -r number <"$folder/display" || true
[ -n "${number:-}" ] || { echo "[display] Xvfb did not start" >&2; exit 1; }
DISPLAY=":$number" "$@"
