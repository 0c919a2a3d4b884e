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
cxx=${CXX_FUZZ:-clang++-16}
mkdir -p "$out"

# target name → sources (paths from the repository root); each source folder is an include root
declare -A sources=(
  [redaction]="src/diagnostics/redaction.cpp"
  [safe_file_name]="src/diagnostics/safe_file_name.cpp src/common/unicode_text.cpp"
  [oauth_callback]="src/oauth_loopback/callback_request.cpp src/common/unicode_text.cpp"
  [service_json]="service/src/common/json.cpp"
  [service_request]="service/src/http/beast_request.cpp service/src/http/types.cpp service/src/http/cors.cpp
    service/src/common/json.cpp"
)
declare -A dictionaries=([redaction]="$here/redaction.dict" [service_request]="$here/service_request.dict"
  [oauth_callback]="$here/oauth_callback.dict")

# libstdc++ 12 offers std::expected only to compilers that announce the C++20 concepts level
# clang 16 implements (conditionally trivial special members) but does not yet announce.
announce_concepts=(-D__cpp_concepts=202002L -Wno-macro-redefined)
# as the service is built
service_definitions=(-DBOOST_BEAST_USE_STD_STRING_VIEW)

status=0
for target in redaction safe_file_name oauth_callback service_json service_request; do
  binary="$out/${target}_fuzz"
  files=("$here/${target}_fuzz.cpp")
  for source in ${sources[$target]}; do files+=("$root/$source"); done
  echo "[fuzz] building $target"
  "$cxx" -std=c++2b "${announce_concepts[@]}" "${service_definitions[@]}" -g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined \
    -fno-sanitize-recover=undefined -I "$root/src" -I "$root/service/src" "${files[@]}" -o "$binary"

  corpus="$out/corpus/$target"
  mkdir -p "$corpus" "$here/corpus/$target"
  options=(-max_total_time="$seconds" -max_len=4096 -print_final_stats=1 -artifact_prefix="$out/${target}-")
  [ -n "${dictionaries[$target]:-}" ] && options+=(-dict="${dictionaries[$target]}")
  echo "[fuzz] running $target for ${seconds}s"
  if ! "$binary" "${options[@]}" "$corpus" "$here/corpus/$target"; then
    echo "[fuzz] $target FAILED; the input is in $out/${target}-*"
    status=1
  fi
done
exit $status
