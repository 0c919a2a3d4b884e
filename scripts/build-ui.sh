#!/usr/bin/env bash
# Builds the interface into the given folder (npm ci first when the lock file changed).
set -euo pipefail
out=${1:?usage: build-ui.sh OUT_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/ui"
stamp=node_modules/.lock-stamp
if [ ! -f "$stamp" ] || ! cmp -s package-lock.json "$stamp"; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json "$stamp"
fi
npx vite build --outDir "$out" --emptyOutDir --logLevel warn
