#!/usr/bin/env bash
# Usage: run.sh BUILD_DIR — the recording's cost over a 60-minute two-track meeting:
#   1. bytes that saving it writes, as the page saves it (one call per track every 10 s, each a WAV
#      file of those 10 s), against the size of the audio itself (goal: ratio <= 1.1), through
#      save_meeting_audio_local in kestova-cmd;
#   2. the page's heap over the same capture at a simulated real rate (goal: <= 10 MB/h growth).
set -uo pipefail
build=$1
minutes=${RECORDING_BENCH_MINUTES:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data"
XDG_DATA_HOME="$work/data" HOME="$work" node "$(dirname "$0")/disk_writes.mjs" "$build/tools/kestova-cmd" "$minutes" \
  "$work/data/com.kestova.mirelux/meeting-recordings"
(cd "$(dirname "$0")/../../ui" && npx vitest bench --run bench/captureMemory.bench.ts 2>&1 | grep -E "^heap after")
