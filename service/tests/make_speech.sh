#!/usr/bin/env bash
# Speaks a text with a Festival voice into a 16 kHz mono 16-bit WAV for the recogniser tests
# and benchmarks, and prints the file's path. Files are cached in CACHE_DIR under a name drawn
# from the voice and the text, so each is made once per build folder.
# Usage: make_speech.sh CACHE_DIR slt|kal TEXT
#   slt: the HTS voice of festvox-us-slt-hts (female); kal: festvox-kallpc16k (male).
set -euo pipefail
cache=${1:?cache folder}
voice=${2:?voice}
text=${3:?text}
case "$voice" in
  slt) festival_voice=voice_cmu_us_slt_arctic_hts ;;
  kal) festival_voice=voice_kal_diphone ;;
  *) echo "make_speech.sh: unknown voice $voice (slt or kal)" >&2; exit 2 ;;
esac
mkdir -p "$cache"
key=$(printf '%s\n%s' "$voice" "$text" | sha1sum | cut -c1-16)
out="$cache/$voice-$key.wav"
if [ ! -s "$out" ]; then
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  printf '%s\n' "$text" >"$tmp/text.txt"
  text2wave -eval "($festival_voice)" "$tmp/text.txt" -o "$tmp/spoken.wav"
  sox "$tmp/spoken.wav" -r 16000 -c 1 -b 16 -e signed-integer "$tmp/out.wav"
  mv "$tmp/out.wav" "$out"
fi
printf '%s\n' "$out"
