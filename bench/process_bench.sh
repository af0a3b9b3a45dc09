#!/usr/bin/env bash
# Whole-process benchmark of the command line: median wall time and peak memory of
# `kestralon detect` and `kestralon measure` on one 1080 x 1920 picture, against a bare program
# that only decodes the same picture with the same codec library, and a thousand such pictures
# through `measure` in one run.
#   bench/process_bench.sh [BUILD_DIR] [RUNS]
# On the 15-core development machine, pinned to one quiet core (taskset -c 13) while the other
# cores were busy (load average 50 to 140), the median of two runs of 41: bare_decode 28 to 37 ms
# and 11 MB; detect 0.71 to 0.73 x of it, 14 MB; measure 0.84 to 0.85 x, 15.5 MB. Most of a
# measure run is now libpng's decode (its row filters and inflate, some 60 %); the rest is the
# detection, the start (2.5 ms, a third of it OpenCV's interpolation tables) and the page faults.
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

# The three commands, run in turn RUNS times over (so that a machine speeding up or slowing down
# during the benchmark moves all three alike and the ratios hold), then each one's median wall
# time in ms and its peak resident memory in MB.
labels=(bare_decode detect measure)
q() { printf %q "$1"; }
commands=(
  "$(q "$bare") $(q "$picture")"
  "$(q "$kestralon") detect --image $(q "$picture")"
  "$(q "$kestralon") measure --image $(q "$picture") --markers $(q "$markers")"
)
for c in "${commands[@]}"; do eval "$c" >/dev/null 2>&1 || true; done  # warm the page cache
for ((i = 0; i < runs; i++)); do
  for k in "${!commands[@]}"; do
    start=$(date +%s%N)
    eval "${commands[$k]}" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    echo $(((end - start) / 1000)) >>"$work/${labels[$k]}.runs"
  done
done
for k in "${!commands[@]}"; do
  label=${labels[$k]}
  median=$(sort -n "$work/$label.runs" | sed -n "$(((runs + 1) / 2))p")
  peak_kb=$(eval "/usr/bin/time -f '%M' ${commands[$k]}" 2>&1 >/dev/null | tail -1)
  awk -v l="$label" -v m="$median" -v p="$peak_kb" 'BEGIN { printf "%-28s median %7.1f ms   peak %6.1f MB\n", l, m / 1000, p / 1024 }'
  echo "$median" >"$work/$label.us"
done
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
