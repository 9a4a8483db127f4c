#!/usr/bin/env bash
# Fuzzes one loader with libFuzzer under ASan + UBSan: tools/fuzz.sh TARGET SECONDS
# TARGET is a fuzz/TARGET_fuzz.cpp (Configuration, Scenario, TextureSampler, Conversation, Event,
# ObjLoader, Texture, Texture_NineSliced, OpenAL_Buffer, Font). The working corpus starts from
# fuzz/corpus/TARGET and the project's own files of that kind and grows in build/fuzz/corpus/TARGET;
# findings land in build/fuzz/findings/TARGET. Extra arguments go to libFuzzer (-jobs=N, -fork=N).
set -euo pipefail
cd "$(dirname "$0")/.."
if (($# < 2)); then
  echo "usage: tools/fuzz.sh TARGET SECONDS [libFuzzer options]" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
[[ -f fuzz/${target}_fuzz.cpp ]] || { echo "no fuzz target fuzz/${target}_fuzz.cpp" >&2; exit 2; }

tools/install-deps.sh
# clang and its fuzzer runtime, when missing.
if ! command -v clang++ >/dev/null || ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
    clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
  [[ $(id -u) -eq 0 ]] || { echo "clang with libFuzzer is missing (run as root to install it)" >&2; exit 1; }
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends clang libclang-rt-dev
fi

root=$(pwd)
build=$root/build/fuzz
cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVANTOR_FUZZ=ON -DVANTOR_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${target}_fuzz"

corpus=$build/corpus/$target
findings=$build/findings/$target
mkdir -p "$corpus" "$findings"
while IFS= read -r seed; do
  [[ -z $seed ]] && continue
  if [[ -d $seed ]]; then cp -n "$seed"/* "$corpus"/ 2>/dev/null || true; else cp -n "$seed" "$corpus"/; fi
done <"$build/fuzz/$target.seeds"

export ALSOFT_DRIVERS=null
# intercept_tls_get_addr=0 as in test.sh: the leak check can crash on the GL driver's TLS otherwise.
export ASAN_OPTIONS=detect_leaks=1:detect_odr_violation=0:intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Paths are absolute: each target works in a temporary folder of its own.
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=20 \
  -print_final_stats=1 -artifact_prefix="$findings/" "$@" "$corpus"
