#!/usr/bin/env bash
# Usage: run.sh BUILD_DIR — the audio router's figures in the real program (see router.mjs).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
KESTOVA_PROGRAM="$1/kestova-penvale" QTWEBENGINE_DISABLE_SANDBOX=1 \
  "$root/scripts/with-display.sh" node "$root/bench/audio_router/router.mjs"
