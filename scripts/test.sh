#!/usr/bin/env bash
# Runs every test suite against the release build: the formatting and lint check, core and
# service tests (CTest), the interface's unit tests (Vitest), and the end-to-end suites against
# the real program under a private X server. Every suite runs even when an earlier one failed.
# The Debian package check installs and removes the package on this machine: it runs only
# when CI=true or KESTOVA_TEST_PACKAGE=1.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
export KESTOVA_PROGRAM="$build/kestova-penvale"
export KESTOVA_CMD="$build/tools/kestova-cmd"
export KESTOVA_LOCAL_SERVICE_BIN="$build/service/kestova-local-service"
export QTWEBENGINE_DISABLE_SANDBOX=1

failed=()
run_suite() {
  local name=$1
  shift
  echo "=== $name"
  if "$@"; then echo "=== $name: ok"; else echo "=== $name: FAILED"; failed+=("$name"); fi
}

run_suite "formatting and lint" bash "$root/scripts/style.sh" check
run_suite "core and service (ctest)" ctest --test-dir "$build" --output-on-failure -j 2
run_suite "interface (vitest)" bash -c "cd '$root/ui' && npx vitest run --reporter=tap-flat"
run_suite "end to end (real program)" "$root/scripts/with-display.sh" \
  bash -c "cd '$root/e2e' && node --test --test-concurrency=1 tests/"
if [ "${CI:-}" = true ] || [ "${KESTOVA_TEST_PACKAGE:-}" = 1 ]; then
  run_suite "debian package" bash "$root/scripts/test-package.sh"
fi

if ((${#failed[@]})); then
  echo "Failed suites: ${failed[*]}"
  exit 1
fi
echo "All suites passed."
