#!/usr/bin/env bash
# Mutation testing of the interface with StrykerJS over the given folders or files of ui/ (all
# of ui/transcription, ui/notes and ui/service when none is given): one small change to the code
# at a time, the covering tests run against each. It prints every mutant that no test noticed
# and writes build/mutation/index.html. Slow; it runs at low priority and is a tool for
# reading survivors, not a pass/fail check.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export KESTOVA_LOCAL_SERVICE_BIN="$root/build/service/kestova-local-service"

targets=("$@")
((${#targets[@]})) || targets=(ui/transcription ui/notes ui/service)
# A mutant is tested against the tests of its own folder.
patterns=()
tests=()
for target in "${targets[@]}"; do
  target=${target%/}
  target=${target#ui/}
  if [ -d "$root/ui/$target" ]; then
    patterns+=("$target/**/*.ts")
    tests+=("$target/")
  elif [ -f "$root/ui/$target" ]; then
    patterns+=("$target")
    tests+=("$(dirname "$target")/")
  else
    echo "[mutate] no folder or file ui/$target" >&2
    exit 2
  fi
done
patterns+=("!**/*.test.ts" "!**/*.test.tsx" "!**/*.fixture.ts")
KESTOVA_MUTATE_TESTS=$(printf '%s\n' "${tests[@]}" | sort -u | tr '\n' ' ')
export KESTOVA_MUTATE_TESTS

cd "$root/ui"
exec nice -n 10 npx stryker run --mutate "$(IFS=,; echo "${patterns[*]}")"
