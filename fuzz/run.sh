#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers) and runs
# each for a bounded time.
#   bash fuzz/run.sh [SECONDS_PER_TARGET]   (default 60)
# Exit 0 when no target found a crash or a broken property; the failing input is kept in
# build-fuzz/ and named in the output otherwise.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
seconds=${1:-60}
out="$root/build-fuzz"
cxx=${CXX_FUZZ:-clang++}
mkdir -p "$out"

# target name → sources under src/
declare -A sources=(
  [redaction]="diagnostics/redaction.cpp"
  [safe_file_name]="diagnostics/safe_file_name.cpp common/unicode_text.cpp"
  [oauth_callback]="oauth_loopback/callback_request.cpp common/unicode_text.cpp"
)
declare -A dictionaries=([redaction]="$here/redaction.dict" [oauth_callback]="$here/oauth_callback.dict")

status=0
for target in redaction safe_file_name oauth_callback; do
  binary="$out/${target}_fuzz"
  files=("$here/${target}_fuzz.cpp")
  for source in ${sources[$target]}; do files+=("$root/src/$source"); done
  echo "[fuzz] building $target"
  "$cxx" -std=c++2b -g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined \
    -fno-sanitize-recover=undefined -I "$root/src" "${files[@]}" -o "$binary"

  corpus="$out/corpus/$target"
  mkdir -p "$corpus"
  options=(-max_total_time="$seconds" -max_len=4096 -print_final_stats=1 -artifact_prefix="$out/${target}-")
  [ -n "${dictionaries[$target]:-}" ] && options+=(-dict="${dictionaries[$target]}")
  echo "[fuzz] running $target for ${seconds}s"
  if ! "$binary" "${options[@]}" "$corpus" "$here/corpus/$target"; then
    echo "[fuzz] $target FAILED; the input is in $out/${target}-*"
    status=1
  fi
done
exit $status
