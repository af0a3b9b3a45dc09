#!/usr/bin/env bash
# Renders the bundled sample capture (assets/samples/jig_sample*): a good capture at 43 cm with a
# small turn, mild blur and uneven light. Noise is left out: it would make the PNG several MB.
# Usage: tools/make_sample.sh [BUILD_DIR]   (default build; render_jig is built there if missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
cmake --build "$build" --target render_jig >/dev/null
out=assets/samples/jig_sample
"$build"/bin/render_jig --out "$out" --distance 430 --turn 1.5 --roll 1 --inclination 3 \
  --blur 0.8 --light 0.12 --light-angle 30 --pd-right 31.5 --pd-left 32 --fh-right 20 \
  --fh-left 20.5 --box-a 52 --box-b 36 --dbl 18 --ffa 5 --compression 9 >/dev/null
mv "$out.json" "${out}_truth.json"
echo "$out.png ${out}_markers.json ${out}_truth.json"
