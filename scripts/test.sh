#!/usr/bin/env bash
# The whole test suite: installs what is missing, builds, and runs the unit
# tests, the Java host test, and the unit tests again under AddressSanitizer
# with UndefinedBehaviorSanitizer, the threaded suites under ThreadSanitizer,
# the CPU suites built for arm64 and for 32-bit ARM and run under qemu, the
# CPU suites built as WebAssembly and run under node, the libFuzzer targets
# for about 30 seconds each, Android's own tools on the library, its Java side
# and the sample app (scripts/android.sh), and the browser page in headless
# chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${tidegleam_test_packages[@]}"
jobs=$(jobs_count)

run_build() {  # name, cmake options...
  local dir=$1
  shift
  echo "== $dir" >&2
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

# Each libFuzzer target for a bounded time, starting from its kept corpus; any
# finding (crash, sanitizer report, leak, timeout, out of memory) fails the
# run. New inputs go to the build folder, never into fuzz/corpus/.
run_fuzz() {
  local dir=build-fuzz seconds=${TIDEGLEAM_FUZZ_SECONDS:-30} binary target
  # New heap blocks are left unfilled: a kernel that reads bytes nobody wrote
  # then differs from its twin instead of matching it by chance.
  local asan=${ASAN_OPTIONS:+$ASAN_OPTIONS:}max_malloc_fill_size=0
  echo "== $dir" >&2
  cmake -S fuzz -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
  cmake --build "$dir" -j "$jobs"
  for binary in "$dir"/fuzz_*; do
    [ -x "$binary" ] || continue
    target=${binary##*/fuzz_}
    mkdir -p "$dir/corpus/$target" "$dir/findings"
    if ! ASAN_OPTIONS=$asan "$binary" "$dir/corpus/$target" "fuzz/corpus/$target" -max_total_time="$seconds" \
        -runs=100000000 -timeout=10 -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 \
        -artifact_prefix="$dir/findings/$target-" >"$dir/$target.log" 2>&1; then
      tail -n 60 "$dir/$target.log" >&2
      echo "fuzz_$target found a fault; its input is in $dir/findings/" >&2
      return 1
    fi
    echo "fuzz_$target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$dir/$target.log")" >&2
  done
}

run_build build
# The library without the framework plug-in (apps on any device): its
# exports and dependencies.
echo "== build-app-library" >&2
cmake -S . -B build-app-library -G Ninja -DTIDEGLEAM_FRAMEWORK=OFF -DTIDEGLEAM_BENCHMARKS=OFF >/dev/null
cmake --build build-app-library -j "$jobs" --target velmoraTidegleam
ctest --test-dir build-app-library --output-on-failure -R '^library_exports$'
# GCC's undefined-behaviour group leaves out float-to-int conversions out of
# range (a NaN reaching an index); the sanitizer build adds them.
run_build build-asan -DTIDEGLEAM_SANITIZE=address,undefined,float-cast-overflow -DTIDEGLEAM_BENCHMARKS=OFF
run_build build-tsan -DTIDEGLEAM_SANITIZE=thread -DTIDEGLEAM_BENCHMARKS=OFF
run_build build-arm64 --no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DTIDEGLEAM_CPU_ONLY=ON \
  -DTIDEGLEAM_BENCHMARKS=OFF
run_build build-armhf --no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake -DTIDEGLEAM_CPU_ONLY=ON \
  -DTIDEGLEAM_BENCHMARKS=OFF
# The library itself for 32-bit ARM: linked (with no undefined symbol), not run.
echo "== build-armhf-library" >&2
cmake -S . -B build-armhf-library -G Ninja --no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake \
  -DTIDEGLEAM_TESTS=OFF -DTIDEGLEAM_BENCHMARKS=OFF >/dev/null
cmake --build build-armhf-library -j "$jobs" --target velmoraTidegleam
run_build build-wasm --no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
  -DTIDEGLEAM_CPU_ONLY=ON -DTIDEGLEAM_BENCHMARKS=OFF
run_fuzz
bash scripts/android.sh
bash scripts/web_test.sh
