#!/usr/bin/env bash
# Usage: run.sh BUILD_DIR — bytes that saving a 60-minute two-track recording writes, as the page
# saves it (one call per track every 10 s, each a WAV file of those 10 s), against the size of the
# audio itself (goal: ratio <= 1.1). Drives save_meeting_audio_local through kestova-cmd.
set -uo pipefail
build=$1
minutes=${RECORDING_BENCH_MINUTES:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data"
XDG_DATA_HOME="$work/data" HOME="$work" node "$(dirname "$0")/disk_writes.mjs" "$build/tools/kestova-cmd" "$minutes" \
  "$work/data/com.kestova.mirelux/meeting-recordings"
