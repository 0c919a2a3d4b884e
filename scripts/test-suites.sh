# shellcheck shell=bash
# Sourced by scripts/test.sh and scripts/test-stress.sh: the environment the suites run in, the
# list of end-to-end suites, and a pool that runs suites side by side.
#
# Every end-to-end suite gets its own X server (scripts/with-display.sh); each one that plays or
# records sound starts its own PulseAudio daemon (e2e/support/pulseServer.mjs), and the program
# and the reference service listen on free loopback ports. Nothing but the machine's cores is
# shared between suites, so any of them may run beside any other.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"
export KESTOVA_PROGRAM="$build/kestova-penvale"
export KESTOVA_CMD="$build/tools/kestova-cmd"
export KESTOVA_LOCAL_SERVICE_BIN="$build/service/kestova-local-service"
export QTWEBENGINE_DISABLE_SANDBOX=1

# How many suites run at once (default 2, for a 2-core machine).
suite_jobs=${JOBS:-2}
[[ $suite_jobs =~ ^[1-9][0-9]*$ ]] || { echo "JOBS must be a positive number, not \"$suite_jobs\"" >&2; exit 2; }

# Seconds each suite took on the last run, so that the longest start first next time.
times_file="$build/test-suite-times.tsv"

now_ms() { date +%s%3N; }
seconds() { printf '%d.%d' $(($1 / 1000)) $(($1 % 1000 / 100)); }

# "name<TAB>command<TAB>weight" lines (see longest_first) of the end-to-end suites, one a file;
# without an earlier run's times the biggest files go first.
e2e_pool_lines() {
  local file
  for file in "$root"/e2e/tests/*.test.mjs; do
    printf '%s\t%s\t%s\n' "e2e ${file##*/}" "$(e2e_command "${file##*/}")" "$(stat -c %s "$file")"
  done
}

# Reads "name<TAB>command" lines into the array pool as name, command, name, command…
read_pool() {
  local name command
  pool=()
  while IFS=$'\t' read -r name command; do pool+=("$name" "$command"); done
}

# Reads "name<TAB>command<TAB>weight" lines and writes "name<TAB>command" lines, the longest
# suite first by the last run's times; a suite without a time ranks by its weight (its
# expected milliseconds).
longest_first() {
  local name command weight last
  while IFS=$'\t' read -r name command weight; do
    last=$([ -f "$times_file" ] && awk -F'\t' -v n="$name" '$1 == n { print $2 * 1000 }' "$times_file")
    printf '%s\t%s\t%s\n' "${last:-$weight}" "$name" "$command"
  done | sort -t$'\t' -k1,1nr | cut -f2-
}

# The command line of one end-to-end suite, run from e2e/.
e2e_command() {
  printf '%q ' "$root/scripts/with-display.sh" node --test --test-concurrency=1 --test-reporter=tap "tests/$1"
}

# Results of the suites run so far: parallel arrays, in the order they finished.
suite_names=()
suite_status=()
suite_ms=()

record() {
  suite_names+=("$1")
  suite_status+=("$2")
  suite_ms+=("$3")
}

# run_now NAME COMMAND…: runs one suite in the foreground, its output straight through.
run_now() {
  local name=$1 start status
  shift
  echo "=== $name"
  start=$(now_ms)
  if "$@"; then status=ok; else status=FAILED; fi
  record "$name" "$status" $(($(now_ms) - start))
  echo "=== $name: $status ($(seconds "${suite_ms[-1]}") s)"
}

# run_pool LOG_DIR NAME COMMAND [NAME COMMAND…]: runs the suites (each a shell command line,
# run from e2e/) up to $suite_jobs at a time. Each suite's output is kept in LOG_DIR/NAME.log
# and shown in one piece when the suite ends, so that outputs do not interleave.
run_pool() {
  local logs=$1
  shift
  mkdir -p "$logs"
  local -A pool_name=() pool_start=()
  local next command
  while (($#)); do
    next=$1 command=$2
    shift 2
    while ((${#pool_name[@]} >= suite_jobs)); do finish_one "$logs"; done
    (cd "$root/e2e" && exec bash -c "$command") >"$logs/$next.log" 2>&1 &
    pool_name[$!]=$next
    pool_start[$!]=$(now_ms)
  done
  while ((${#pool_name[@]})); do finish_one "$logs"; done
}

# Waits for one suite of run_pool's (its pool_name and pool_start) to end and shows its output.
finish_one() {
  local pid status name
  wait -n -p pid
  status=$?
  name=${pool_name[$pid]}
  unset "pool_name[$pid]"
  echo "=== $name"
  cat "$1/$name.log"
  if ((status == 0)); then status=ok; else status=FAILED; fi
  record "$name" "$status" $(($(now_ms) - pool_start[$pid]))
  echo "=== $name: $status ($(seconds "${suite_ms[-1]}") s)"
}

# The node test runner's closing counts over every end-to-end log in LOG_DIR.
e2e_totals() {
  cat "$1"/e2e\ *.log 2>/dev/null | awk '
    /^# tests [0-9]+$/ { tests += $3 }
    /^# pass [0-9]+$/ { pass += $3 }
    /^# fail [0-9]+$/ { fail += $3 }
    /^# cancelled [0-9]+$/ { cancelled += $3 }
    END { printf "# tests %d\n# pass %d\n# fail %d\n# cancelled %d\n", tests, pass, fail, cancelled }'
}

# A table of every suite's result and time, slowest first, and the times kept for the next run.
print_times() {
  local i total=0
  echo
  printf '%-48s %-7s %9s\n' "Suite" "Result" "Seconds"
  for i in "${!suite_names[@]}"; do
    printf '%s\t%s\t%s\n' "${suite_ms[i]}" "${suite_names[i]}" "${suite_status[i]}"
  done | sort -t$'\t' -k1,1nr | while IFS=$'\t' read -r ms name status; do
    printf '%-48s %-7s %9s\n' "$name" "$status" "$(seconds "$ms")"
  done
  for i in "${!suite_ms[@]}"; do total=$((total + suite_ms[i])); done
  printf '%-48s %-7s %9s\n' "sum of the suites' times" "" "$(seconds "$total")"
}

save_times() {
  local i
  for i in "${!suite_names[@]}"; do
    printf '%s\t%s\n' "${suite_names[i]}" "$(seconds "${suite_ms[i]}")"
  done >"$times_file"
}
