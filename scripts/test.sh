#!/usr/bin/env bash
# The whole test suite: installs what is missing, builds, and runs the unit
# tests, the Java host test, and the unit tests again under AddressSanitizer
# with UndefinedBehaviorSanitizer, the threaded suites under ThreadSanitizer,
# and the CPU suites built for arm64 and run under qemu-aarch64.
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

run_build build
run_build build-asan -DTIDEGLEAM_SANITIZE=address,undefined -DTIDEGLEAM_BENCHMARKS=OFF
run_build build-tsan -DTIDEGLEAM_SANITIZE=thread -DTIDEGLEAM_BENCHMARKS=OFF
run_build build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DTIDEGLEAM_CPU_ONLY=ON \
  -DTIDEGLEAM_BENCHMARKS=OFF
