#!/usr/bin/env bash
# Builds Release and runs every benchmark in bench/ (under Xvfb when there is no display).
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DVANTOR_TESTS=OFF -DVANTOR_BENCH=ON >/dev/null
cmake --build build/bench -j"$(nproc)"
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
for b in build/bench/bench/*_bench; do
  echo "== $(basename "$b")"
  if [[ -z "${DISPLAY:-}" ]]; then
    xvfb-run -a -s "-screen 0 1280x1024x24" "$b" "$@"
  else
    "$b" "$@"
  fi
done
