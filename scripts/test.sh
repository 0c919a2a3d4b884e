#!/usr/bin/env bash
# Runs every test suite against the release build: the formatting and lint check, core and
# service tests (CTest), the interface's unit tests (Vitest), and the end-to-end suites against
# the real program, each under a private X server. Every suite runs even when an earlier one
# failed; the run ends with each suite's time and fails when any suite failed.
# JOBS (default 2): CTest's parallel tests, and how many end-to-end suites run side by side.
# The Debian package check installs and removes the package on this machine: it runs only
# when CI=true or KESTOVA_TEST_PACKAGE=1.
set -uo pipefail
# shellcheck source=scripts/test-suites.sh
source "$(dirname "$0")/test-suites.sh"

run_now "formatting and lint" bash "$root/scripts/style.sh" check
run_now "core and service (ctest)" ctest --test-dir "$build" --output-on-failure -j "$suite_jobs"
run_now "interface (vitest)" bash -c "cd '$root/ui' && npx vitest run --reporter=tap-flat"

logs="$build/test-logs"
rm -rf "$logs"
pool=()
while read -r suite; do pool+=("e2e $suite" "$(e2e_command "$suite")"); done < <(e2e_suites)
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
