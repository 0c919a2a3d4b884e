#!/usr/bin/env bash
# The project's formatting and lint: clang-format for the C++ sources, Prettier and ESLint for the
# interface, and the interface's import rules (no cycle, the frame on top: ui/.dependency-cruiser.cjs).
# `style.sh check` fails on any formatting difference, lint error or broken import rule; `style.sh fix`
# rewrites the files in place (and applies ESLint's safe fixes).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-check}
case "$mode" in
  check | fix) ;;
  *) echo "usage: $0 check|fix" >&2; exit 2 ;;
esac

cd "$root"
mapfile -d '' cpp_files < <(find src service tools tests bench fuzz \
  \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) -print0 | sort -z)

status=0
if [ "$mode" = fix ]; then
  clang-format -i "${cpp_files[@]}" || status=1
  (cd ui && npx --no-install prettier --log-level warn --write . && npx --no-install eslint --fix .) || status=1
else
  echo "clang-format: ${#cpp_files[@]} files"
  clang-format --dry-run --Werror "${cpp_files[@]}" || status=1
  (cd ui && npx --no-install prettier --check .) || status=1
  (cd ui && npx --no-install eslint .) || status=1
  (cd ui && npm run --silent imports) || status=1
fi
exit $status
