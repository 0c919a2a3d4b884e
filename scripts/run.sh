#!/usr/bin/env bash
# Starts the program from the build folder. Unless KESTOVA_API_BASE is set (in the environment
# or in build/runtime.env), the bundled reference service runs on a free loopback port with its
# data under the user's data folder, and the program talks to it, for updates too (the releases
# folder under the service's data, empty until a release is put there). It ends with two lines: where
# the service runs and how to sign in. Passwords are never printed.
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

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the program under a private X server (Xvfb)." >&2
  exec_prefix=("$root/scripts/with-display.sh")
else
  exec_prefix=()
fi

service_pid=""
stop_service() { [ -z "$service_pid" ] || kill "$service_pid" 2>/dev/null || true; }
trap stop_service EXIT

# Where a setting came from, for the closing lines: the environment or build/runtime.env.
setting_source() {
  if [ -n "${!1:-}" ]; then echo "$1 in the environment"; else echo "$1 in build/runtime.env"; fi
}

# Asks on the terminal for the new local account's password, twice. Prompts go to stderr.
choose_password() {
  local first second
  [ -t 0 ] && [ -r /dev/tty ] || return 1
  while :; do
    read -rsp "Choose a password for the local account \"$1\": " first </dev/tty
    echo >&2
    if [ -z "$first" ]; then
      echo "The password must not be empty." >&2
      continue
    fi
    read -rsp "Repeat it: " second </dev/tty
    echo >&2
    [ "$first" != "$second" ] || break
    echo "The two entries differ; once more." >&2
  done
  printf '%s' "$first"
}

# Makes the bundled service's account once and records its user name and where its password
# came from (never the password itself).
create_local_account() {
  local username password password_from
  username=${KESTOVA_LOCAL_USERNAME:-$(env_file_value KESTOVA_LOCAL_USERNAME)}
  username=${username:-$(id -un)}
  password=${KESTOVA_LOCAL_PASSWORD:-$(env_file_value KESTOVA_LOCAL_PASSWORD)}
  if [ -n "$password" ]; then
    password_from="the password from $(setting_source KESTOVA_LOCAL_PASSWORD)"
  elif password=$(choose_password "$username"); then
    password_from="the password chosen when the account was made"
  else
    echo "The bundled service needs a password for the local account \"$username\": set KESTOVA_LOCAL_PASSWORD" \
      "(environment or build/runtime.env), or start make run on a terminal to choose one." >&2
    exit 1
  fi
  printf '%s\n' "$password" | "$service" --data "$service_data" --create-user "$username" >/dev/null
  printf 'user=%s\npassword_from=%s\n' "$username" "$password_from" >"$account_record"
  echo "Local account created for the bundled service: user name \"$username\"."
}

if [ -z "${KESTOVA_API_BASE:-}" ] && [ -z "$(env_file_value KESTOVA_API_BASE)" ]; then
  mkdir -p "$service_data"
  account_record="$service_data/.account-created"
  [ -f "$account_record" ] || create_local_account
  log="$service_data/service.log"
  # Offline speech recognition when the English model (Debian package pocketsphinx-en-us) is installed.
  recogniser=none
  [ ! -d /usr/share/pocketsphinx/model/en-us/en-us ] || recogniser=pocketsphinx
  (umask 077 && : >>"$log") && chmod 600 "$log"
  mkdir -p "$service_data/releases"
  "$service" --port 0 --data "$service_data" --recogniser "$recogniser" --releases "$service_data/releases" >"$log" 2>&1 &
  service_pid=$!
  for _ in $(seq 1 100); do
    base=$(sed -n 's/^listening on \(http:\/\/127\.0\.0\.1:[0-9]*\).*/\1/p' "$log" | head -n 1)
    [ -n "$base" ] && break
    kill -0 "$service_pid" 2>/dev/null || { echo "The reference service did not start; see $log" >&2; exit 1; }
    sleep 0.1
  done
  [ -n "${base:-}" ] || { echo "The reference service did not report its port; see $log" >&2; exit 1; }
  export KESTOVA_API_BASE="$base" KESTOVA_SSO_BASE="$base"
  if [ -z "${KESTOVA_UPDATE_ENDPOINT:-}" ] && [ -z "$(env_file_value KESTOVA_UPDATE_ENDPOINT)" ]; then
    export KESTOVA_UPDATE_ENDPOINT="$base/releases/kestova-penvale/latest.json"
  fi
  account_user=$(sed -n 's/^user=//p' "$account_record")
  account_password_from=$(sed -n 's/^password_from=//p' "$account_record")
  echo "Kestova service: $base (the bundled reference service; data and log in $service_data)"
  if [ -n "$account_user" ]; then
    echo "Sign in as \"$account_user\" with $account_password_from."
  else
    echo "Sign in with the local account made on an earlier run."
  fi
else
  echo "Kestova service: ${KESTOVA_API_BASE:-$(env_file_value KESTOVA_API_BASE)} ($(setting_source KESTOVA_API_BASE))"
  echo "Sign in with your account on that service."
fi

"${exec_prefix[@]}" "$program"
