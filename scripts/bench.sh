#!/usr/bin/env bash
# Runs the benchmarks against the release build and prints their figures. Nothing here is a
# pass/fail check.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
export QTWEBENGINE_DISABLE_SANDBOX=1 KESTOVA_LOCAL_SERVICE_BIN="$build/service/kestova-local-service"

echo "=== start-up and memory against a bare web engine window"
"$root/scripts/with-display.sh" node "$root/bench/startup/startup.mjs" "$build" 5
echo "=== bridge round trip"
"$root/scripts/with-display.sh" node "$root/bench/bridge/latency.mjs" "$build" 10000
echo "=== system-audio-pcm events into a page"
"$root/scripts/with-display.sh" node "$root/bench/bridge/pcm_events.mjs" "$build"
for extra in "$root"/bench/*/run.sh; do
  [ -x "$extra" ] || continue
  echo "=== $(basename "$(dirname "$extra")")"
  "$extra" "$build"
done
