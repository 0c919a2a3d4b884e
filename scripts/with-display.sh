#!/usr/bin/env bash
# Runs a command with a private X server (Xvfb, 1920 × 1080) and stops the server afterwards.
# Display numbers from :90 up, clear of the :0 that a program without DISPLAY would try. The
# server takes its number's lock itself and reports the number once it accepts clients: when
# another server took the number first this one ends, and the next number is tried, so several
# of these can start at the same moment.
set -euo pipefail
folder=$(mktemp -d "${TMPDIR:-/tmp}/kestova-display.XXXXXX")
xvfb_pid=""
stop() {
  [ -z "$xvfb_pid" ] || { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }
  rm -rf "$folder"
}
trap stop EXIT
mkfifo "$folder/display"
number=""
for n in $(seq 90 190); do
  [ ! -e "/tmp/.X$n-lock" ] || continue
  Xvfb ":$n" -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$folder/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r number <"$folder/display" || true
  [ -z "$number" ] || break
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
done
[ -n "$number" ] || { echo "[display] no free X display number" >&2; exit 1; }
DISPLAY=":$number" "$@"
