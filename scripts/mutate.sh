#!/usr/bin/env bash
# Mutation testing of the interface with StrykerJS over the given folders of ui/ (all of
# ui/transcription, ui/notes and ui/service when none is given): one small change to the code
# at a time, the covering tests run against each. It prints every mutant that no test noticed
# and writes build/mutation/index.html. Slow; it runs at low priority and is a tool for
# reading survivors, not a pass/fail check.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export KESTOVA_LOCAL_SERVICE_BIN="$root/build/service/kestova-local-service"

folders=("$@")
((${#folders[@]})) || folders=(ui/transcription ui/notes ui/service)
patterns=()
for folder in "${folders[@]}"; do
  folder=${folder%/}
  folder=${folder#ui/}
  if [ ! -d "$root/ui/$folder" ]; then
    echo "[mutate] no folder ui/$folder" >&2
    exit 2
  fi
  patterns+=("$folder/**/*.ts")
done
patterns+=("!**/*.test.ts" "!**/*.test.tsx" "!**/*.fixture.ts")

cd "$root/ui"
exec nice -n 10 npx stryker run --mutate "$(IFS=,; echo "${patterns[*]}")"
