#!/usr/bin/env bash
# Builds and runs every test under Xvfb, then again with AddressSanitizer + UBSan.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

JOBS=$(nproc)
ROOT=$(pwd)
# No sound card is needed: OpenAL Soft writes to its null back-end unless a test picks another.
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DVANTOR_TESTS=ON "$@" >/dev/null
  cmake --build "$dir" -j"$JOBS"
  # -noreset: an X server resets when its last client leaves and drops connections made
  # meanwhile, so a test starting as the others end would fail to open the display.
  (cd "$dir" && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j"$JOBS")
}

echo "== tests"
run_suite build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== tests under AddressSanitizer + UndefinedBehaviorSanitizer"
# intercept_tls_get_addr=0: this runtime guesses the extent of a dynamic TLS block from a header
# glibc stopped writing in 2.25; a block that starts 16 bytes into a page (LLVM's, made by the GL
# driver) gets ASan's own chunk header read as its extent, and the leak check crashes scanning
# it. Any other block it already scans as empty, so turning the guess off loses nothing.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_odr_violation=0:intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions=$ROOT/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite build/asan -DCMAKE_BUILD_TYPE=Debug -DVANTOR_SANITIZE=ON
echo "all tests passed"
