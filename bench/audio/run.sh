#!/usr/bin/env bash
# Usage: run.sh BUILD_DIR — figures of the native audio code on a private PulseAudio server:
#   1. CPU of kestova-cmd metering the microphone (48 kHz stereo) against parec recording the same
#      source with the same 20 ms fragments, side by side over the same 30 s (goal: ratio <= 2.0);
#   2. time from `pactl set-default-sink` (its own start-up included) to the
#      "default-audio-devices-changed" line of a kestova-cmd session, median of 20.
set -uo pipefail
build=$1
cmd="$build/tools/kestova-cmd"
seconds=${AUDIO_BENCH_SECONDS:-30}

work=$(mktemp -d)
daemon=
cleanup() {
  jobs -p | grep -vx "$daemon" | xargs -r kill 2>/dev/null
  [ -n "$daemon" ] && { kill -9 "$daemon" && wait "$daemon"; } 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/runtime" "$work/home"

# The microphone is a remap of a null sink's monitor, so the tone played into it arrives at the
# pace of the sink's clock, like a real device.
cat > "$work/server.pa" <<PA
load-module module-null-sink sink_name=speakers rate=48000 channels=2 sink_properties=device.description=Speakers
load-module module-null-sink sink_name=other rate=48000 channels=2 sink_properties=device.description=Other
load-module module-null-sink sink_name=feed rate=48000 channels=2 sink_properties=device.description=Feed
load-module module-remap-source source_name=mic master=feed.monitor rate=48000 channels=2 source_properties=device.description=Microphone
set-default-source mic
set-default-sink speakers
load-module module-native-protocol-unix auth-anonymous=1 socket=$work/runtime/native
PA
HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" PULSE_RUNTIME_PATH="$work/runtime" \
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no --realtime=no \
  --high-priority=no --file="$work/server.pa" 2>"$work/pulseaudio.log" &
daemon=$!
export PULSE_SERVER="unix:$work/runtime/native" HOME="$work/home"
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done

# CPU seconds (user + system) of a command, from the shell's accounting of waited-for children.
cpu_of() {
  ( "$@" >/dev/null 2>&1; times ) | awk 'NR == 2 {
    split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%.3f", u[1] * 60 + u[2] + s[1] * 60 + s[2] }'
}

sox -n -r 48000 -c 2 -b 16 -e signed -t raw - synth $((seconds + 5)) sine 440 vol 0.5 2>/dev/null |
  pacat --playback --device=feed --format=s16le --rate=48000 --channels=2 2>/dev/null &

printf '{"cmd":"start_microphone_capture"}\n{"sleepMs":%d}\n{"cmd":"stop_microphone_capture"}\n' \
  $((seconds * 1000)) >"$work/meter.in"
cpu_of "$cmd" <"$work/meter.in" >"$work/meter_cpu" &
meter_job=$!
cpu_of timeout "$seconds" parec --device=mic --latency-msec=20 --format=s16le --rate=48000 --channels=2 >"$work/parec_cpu" &
parec_job=$!
wait "$meter_job" "$parec_job"
meter=$(cat "$work/meter_cpu")
parec=$(cat "$work/parec_cpu")
echo "microphone meter CPU over ${seconds} s: ${meter} s; parec of the same source: ${parec} s;" \
  "ratio $(awk -v a="$meter" -v b="$parec" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }') (goal <= 2.0)"

# Default-device change to event: a session that only watches.
mkfifo "$work/events"
sleep 600 | "$cmd" >"$work/events" &
exec 3<"$work/events"
sleep 1  # the watcher's baseline
latencies=() pactl_alone=()
for i in $(seq 20); do
  target=$([ $((i % 2)) -eq 1 ] && echo other || echo speakers)
  start=$(date +%s%N)
  pactl set-default-sink "$target"
  pactl_alone+=($(( ($(date +%s%N) - start) / 1000 )))
  while read -r -t 5 line <&3; do
    case $line in *default-audio-devices-changed*) break ;; esac
  done
  latencies+=($(( ($(date +%s%N) - start) / 1000 )))
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (v[int((NR + 1) / 2)] + v[int(NR / 2) + 1]) / 2 }'; }
echo "pactl set-default-sink to default-audio-devices-changed: median $(median "${latencies[@]}") us over 20;" \
  "pactl itself (start-up to exit): median $(median "${pactl_alone[@]}") us"

# System-audio capture: the core against parec, the program with its page, latency into the page.
"$(dirname "$0")/../../scripts/with-display.sh" node "$(dirname "$0")/system_audio.mjs" "$build"
