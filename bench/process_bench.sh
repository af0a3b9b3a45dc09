#!/usr/bin/env bash
# Whole-process benchmark of the command line: median wall time and peak memory of
# `kestralon detect` and `kestralon measure` on one 1080 x 1920 picture, against a bare program
# that only decodes the same picture with the same codec library, and a thousand such pictures
# through `measure` in one run.
#   bench/process_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail

build=${1:-build}
runs=${2:-31}
root=$(cd "$(dirname "$0")/.." && pwd)
kestralon="$build/bin/kestralon"
bare="$build/bench/bare_decode"
picture="$root/assets/samples/jig_sample.png"
markers="$root/assets/samples/jig_sample_markers.json"
for f in "$kestralon" "$bare"; do
  [ -x "$f" ] || { echo "missing $f: build first (cmake --build $build)" >&2; exit 2; }
done

# Other work on the machine stretches every figure: say how busy it was.
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Median wall time in ms of RUNS runs of the command, then its peak resident memory in MB.
measure_command() {
  local label=$1
  shift
  "$@" >/dev/null 2>&1 || true  # warm the page cache
  local times=()
  for ((i = 0; i < runs; i++)); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  local median
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
  local peak_kb
  peak_kb=$(/usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1)
  awk -v l="$label" -v m="$median" -v p="$peak_kb" 'BEGIN { printf "%-28s median %7.1f ms   peak %6.1f MB\n", l, m / 1000, p / 1024 }'
  echo "$median" >"$work/$label.us"
}

measure_command bare_decode "$bare" "$picture"
measure_command detect "$kestralon" detect --image "$picture"
measure_command measure "$kestralon" measure --image "$picture" --markers "$markers"
bare_us=$(cat "$work/bare_decode.us")
for c in detect measure; do
  awk -v c="$c" -v t="$(cat "$work/$c.us")" -v b="$bare_us" 'BEGIN { printf "%-28s %.2f x the bare decoder\n", c, t / b }'
done

# A thousand pictures in one run, each paired with its markers by name.
mkdir -p "$work/pictures" "$work/markers"
for ((i = 0; i < 1000; i++)); do
  ln -s "$picture" "$work/pictures/p$i.png"
  ln -s "$markers" "$work/markers/p$i.json"
done
start=$(date +%s%N)
"$kestralon" measure --image "$work/pictures" --markers "$work/markers" >"$work/out.jsonl" 2>/dev/null || true
end=$(date +%s%N)
awk -v t=$((end - start)) -v n="$(wc -l <"$work/out.jsonl")" -v c="$(nproc)" \
  'BEGIN { printf "%-28s %7.2f s   (%d lines, %d cores)\n", "measure 1000 pictures", t / 1e9, n, c }'
