#!/usr/bin/env bash
# Reference service figures: HTTP throughput and memory, 50 live meetings at real rate (alone and
# under attack), then the offline recogniser on spoken sentences.
# Usage: bench/service/run.sh BUILD_DIR
set -euo pipefail
build=${1:?build folder}
bin="$build/bench/service"
echo "--- meeting list and detail, 8 keep-alive clients on loopback"
"$bin/kestova_service_bench_http" 8 5
echo "--- 50 meetings x 2 tracks at 5 chunks/s"
"$bin/kestova_service_bench_live" 50 30
echo "--- the same while 200 slow connections and a flood of oversized bodies arrive"
"$bin/kestova_service_bench_live" 50 30 attack
echo "--- offline recogniser: 20 sentences in two voices"
"$bin/kestova_service_bench_recogniser" "$(dirname "$0")/sentences.txt"
