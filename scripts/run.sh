#!/usr/bin/env bash
# Starts the program from the build folder. Unless KESTOVA_API_BASE is set (in the environment
# or in build/runtime.env), the bundled reference service runs on a free loopback port with its
# data under the user's data folder, and the program talks to it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
program="$build/kestova-penvale"
service="$build/service/kestova-local-service"
data_home=${XDG_DATA_HOME:-$HOME/.local/share}
service_data="$data_home/com.kestova.mirelux/local-service"

[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1

env_file_value() {
  [ -f "$build/runtime.env" ] || return 0
  sed -n "s/^[[:space:]]*\(export[[:space:]]\+\)\?$1=//p" "$build/runtime.env" | tail -n 1 | sed 's/^["'\'']//; s/["'\'']$//'
}

service_pid=""
stop_service() { [ -z "$service_pid" ] || kill "$service_pid" 2>/dev/null || true; }
trap stop_service EXIT

if [ -z "${KESTOVA_API_BASE:-}" ] && [ -z "$(env_file_value KESTOVA_API_BASE)" ]; then
  mkdir -p "$service_data"
  if [ ! -f "$service_data/.account-created" ]; then
    username=${KESTOVA_LOCAL_USERNAME:-$(env_file_value KESTOVA_LOCAL_USERNAME)}
    password=${KESTOVA_LOCAL_PASSWORD:-$(env_file_value KESTOVA_LOCAL_PASSWORD)}
    username=${username:-$(id -un)}
    generated=""
    if [ -z "$password" ]; then
      password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=' | head -c 20)
      generated=yes
    fi
    printf '%s\n' "$password" | "$service" --data "$service_data" --create-user "$username" >/dev/null
    touch "$service_data/.account-created"
    echo "Local account created for the bundled service: user name \"$username\"."
    [ -z "$generated" ] || echo "Its password (shown only this once, never stored in clear): $password"
  fi
  log="$service_data/service.log"
  # Offline speech recognition when the English model (Debian package pocketsphinx-en-us) is installed.
  recogniser=none
  [ ! -d /usr/share/pocketsphinx/model/en-us/en-us ] || recogniser=pocketsphinx
  (umask 077 && : >>"$log") && chmod 600 "$log"
  "$service" --port 0 --data "$service_data" --recogniser "$recogniser" >"$log" 2>&1 &
  service_pid=$!
  for _ in $(seq 1 100); do
    base=$(sed -n 's/^listening on \(http:\/\/127\.0\.0\.1:[0-9]*\).*/\1/p' "$log" | head -n 1)
    [ -n "$base" ] && break
    kill -0 "$service_pid" 2>/dev/null || { echo "The reference service did not start; see $log" >&2; exit 1; }
    sleep 0.1
  done
  [ -n "${base:-}" ] || { echo "The reference service did not report its port; see $log" >&2; exit 1; }
  export KESTOVA_API_BASE="$base" KESTOVA_SSO_BASE="$base"
  echo "Reference service at $base (data in $service_data)."
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the program under a private X server (Xvfb)." >&2
  exec_prefix=("$root/scripts/with-display.sh")
else
  exec_prefix=()
fi
"${exec_prefix[@]}" "$program"
