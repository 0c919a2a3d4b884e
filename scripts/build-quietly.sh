#!/usr/bin/env bash
# The build of `make run`: the same configure and build as `make build`, showing only its
# progress on a terminal. The whole output goes to a log, which is shown when the build fails.
set -euo pipefail
preset=${1:-release}
jobs=${2:-2}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

log=$(mktemp "${TMPDIR:-/tmp}/kestova-build.XXXXXX.log")
on_terminal=false
[ ! -t 2 ] || on_terminal=true

# Reads the build's output: every line into the log, the percentage onto one terminal line.
show_progress() {
  local line shown=""
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    if $on_terminal && [[ $line =~ ^\[\ *([0-9]+)%\] ]] && [ "${BASH_REMATCH[1]}" != "$shown" ]; then
      shown=${BASH_REMATCH[1]}
      printf '\rBuilding… %s%%' "$shown" >&2
    fi
  done
  if $on_terminal && [ -n "$shown" ]; then printf '\r\033[K' >&2; fi
}

if (cmake --preset "$preset" && cmake --build --preset "$preset" -j "$jobs") 2>&1 | show_progress; then
  rm -f "$log"
else
  cat "$log" >&2
  echo "The build failed (output above, also in $log)." >&2
  exit 1
fi
