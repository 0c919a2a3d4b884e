#!/usr/bin/env bash
# Runs the end-to-end suites, CTest and the service-backed Vitest files STRESS_RUNS times (default 10)
# while stress-ng keeps every core but one busy, then lists each case that failed at least once
# and in how many runs. Fails when any case failed. JOBS (default 2): suites side by side, as in
# scripts/test.sh. On a shared machine give it a few cores of its own: taskset -c 0-2 make test-stress
set -uo pipefail
# shellcheck source=scripts/test-suites.sh
source "$(dirname "$0")/test-suites.sh"

runs=${STRESS_RUNS:-10}
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "STRESS_RUNS must be a positive number, not \"$runs\"" >&2; exit 2; }
command -v stress-ng >/dev/null || { echo "stress-ng is missing: make setup installs it" >&2; exit 2; }

# All of CTest (most of its time goes to the cases that start the reference service or a
# PulseAudio daemon), and the Vitest files that talk to the reference service.
ctest_command=$(printf '%q ' ctest --test-dir "$build" --output-on-failure -j "$suite_jobs")
vitest_command="cd $(printf '%q' "$root/ui") && npx vitest run --reporter=tap-flat .service.test."

cores=$(nproc)
busy=$((cores > 1 ? cores - 1 : 1))
stress-ng --cpu "$busy" --quiet &
stress_pid=$!
trap 'kill "$stress_pid" 2>/dev/null; wait "$stress_pid" 2>/dev/null' EXIT
echo "[stress] $busy of $cores cores kept busy by stress-ng; $runs runs; $suite_jobs suites at a time"

declare -A failures=()
note_failure() { failures[$1]=$((${failures[$1]:-0} + 1)); }

# The failing cases of one suite's log: TAP "not ok" lines, or CTest's list of failed tests.
failed_cases() {
  local name=$1 log=$2
  if [[ $name == ctest* ]]; then
    sed -n '/The following tests FAILED:/,$ s/^[[:space:]]*[0-9]\+ - \(.*\) (.*)$/\1/p' "$log"
  else
    sed -n 's/^[[:space:]]*not ok [0-9]\+ - \(.*\)$/\1/p' "$log" | sed 's/ # .*$//' | sort -u
  fi
}

stress_logs="$build/stress-logs"
rm -rf "$stress_logs"
mkdir -p "$stress_logs"
for run in $(seq 1 "$runs"); do
  echo "[stress] run $run of $runs"
  logs="$stress_logs/run-$run"
  read_pool < <(
    {
      printf '%s\t%s\t%s\n' "ctest" "$ctest_command" 60000
      printf '%s\t%s\t%s\n' "vitest service" "$vitest_command" 70000
      e2e_pool_lines
    } | longest_first
  )
  first=${#suite_names[@]}
  run_pool "$logs" "${pool[@]}" >"$stress_logs/run-$run.out" 2>&1
  for i in $(seq "$first" $((${#suite_names[@]} - 1))); do
    [ "${suite_status[i]}" = ok ] && continue
    name=${suite_names[i]}
    cases=$(failed_cases "$name" "$logs/$name.log")
    if [ -z "$cases" ]; then
      note_failure "$name: the suite failed with no failing case (see its log)"
    else
      while IFS= read -r case_name; do note_failure "$name: $case_name"; done <<<"$cases"
    fi
    echo "[stress] run $run: $name failed (log: $logs/$name.log)"
  done
done

echo
if ((${#failures[@]} == 0)); then
  echo "[stress] no case failed in $runs runs"
  exit 0
fi
echo "[stress] cases that failed at least once in $runs runs:"
for case_name in "${!failures[@]}"; do printf '%3d  %s\n' "${failures[$case_name]}" "$case_name"; done | sort -k1,1nr
exit 1
