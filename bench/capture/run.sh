#!/usr/bin/env bash
# Usage: run.sh BUILD_DIR — a two-track recording through the capture controller in the real
# program (see session.mjs). CAPTURE_BENCH_MINUTES (default 20) sets the recording's length,
# CAPTURE_BENCH_STARTS (default 10) the number of timed starts.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
KESTOVA_PROGRAM="$1/kestova-penvale" KESTOVA_LOCAL_SERVICE_BIN="$1/service/kestova-local-service" QTWEBENGINE_DISABLE_SANDBOX=1 \
  "$root/scripts/with-display.sh" node "$root/bench/capture/session.mjs" \
  --minutes "${CAPTURE_BENCH_MINUTES:-20}" --starts "${CAPTURE_BENCH_STARTS:-10}"
