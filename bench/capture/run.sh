#!/usr/bin/env bash
# Usage: run.sh BUILD_DIR — what recording costs in the real program against the capture floor
# (see cost.mjs). CAPTURE_BENCH_ROUNDS (default 4) rounds of CAPTURE_BENCH_WINDOW (default 300)
# seconds, then a memory run of CAPTURE_BENCH_MINUTES (default 60; 0 skips it).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
KESTOVA_PROGRAM="$1/kestova-penvale" KESTOVA_LOCAL_SERVICE_BIN="$1/service/kestova-local-service" QTWEBENGINE_DISABLE_SANDBOX=1 \
  "$root/scripts/with-display.sh" node "$root/bench/capture/cost.mjs" \
  --rounds "${CAPTURE_BENCH_ROUNDS:-4}" --window "${CAPTURE_BENCH_WINDOW:-300}" --minutes "${CAPTURE_BENCH_MINUTES:-60}"
