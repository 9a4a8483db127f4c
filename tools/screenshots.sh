#!/usr/bin/env bash
# Remakes the README's screenshots: builds the program in Release, plays it on its own Xvfb
# screen through real key presses and saves its window as docs/screenshot-title.png and
# docs/screenshot-round.png.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVANTOR_TESTS=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target vantor_game capture_screenshots
ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1280x1024x24" \
	build/release/tools/capture_screenshots build/release/vantor_game docs
