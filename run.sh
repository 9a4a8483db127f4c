#!/usr/bin/env bash
# Builds the program in Release and starts it from the repository root, where it finds assets/
# and writes data/. Without a display it runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVANTOR_TESTS=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target vantor_game

if [[ -z "${DISPLAY:-}" ]]; then
	echo "no DISPLAY: starting the program under Xvfb (1280x1024); it runs until killed"
	exec xvfb-run -a -s "-screen 0 1280x1024x24" build/release/vantor_game
fi
exec build/release/vantor_game
