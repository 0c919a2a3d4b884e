#!/usr/bin/env bash
# Usage: run.sh BUILD_DIR — prints the figures of bench_kestova_api.
set -euo pipefail
"$1/bench/kestova_api/bench_kestova_api" 50 200 5
