#!/usr/bin/env bash
# Runs every test suite against the release build: the formatting and lint check, core and
# service tests (CTest), the interface's unit tests (Vitest), and the end-to-end suites against
# the real program, each under a private X server. JOBS suites (default 2) run side by side, each
# shown in one piece when it ends; every suite runs even when another failed. The run ends with
# each suite's time and fails when any suite failed. CTest runs JOBS of its tests at a time.
# The Debian package check installs and removes the package on this machine: it runs only
# when CI=true or KESTOVA_TEST_PACKAGE=1.
set -uo pipefail
# shellcheck source=scripts/test-suites.sh
source "$(dirname "$0")/test-suites.sh"

logs="$build/test-logs"
rm -rf "$logs"
# Without an earlier run's times: Vitest and CTest first, then the biggest end-to-end files.
read_pool < <(
  {
    printf '%s\t%s\t%s\n' "formatting and lint" "$(printf '%q ' bash "$root/scripts/style.sh" check)" 10000
    printf '%s\t%s\t%s\n' "core and service (ctest)" \
      "$(printf '%q ' ctest --test-dir "$build" --output-on-failure -j "$suite_jobs")" 60000
    printf '%s\t%s\t%s\n' "interface (vitest)" "cd $(printf '%q' "$root/ui") && npx vitest run --reporter=tap-flat" 150000
    e2e_pool_lines
  } | longest_first
)
run_pool "$logs" "${pool[@]}"
echo "=== end to end (real program): the node test runner's counts over all suites"
e2e_totals "$logs"

if [ "${CI:-}" = true ] || [ "${KESTOVA_TEST_PACKAGE:-}" = 1 ]; then
  run_now "debian package" bash "$root/scripts/test-package.sh"
fi

print_times
save_times
failed=()
for i in "${!suite_names[@]}"; do [ "${suite_status[i]}" = ok ] || failed+=("${suite_names[i]}"); done
if ((${#failed[@]})); then
  echo "Failed suites: ${failed[*]}"
  exit 1
fi
echo "All suites passed."
