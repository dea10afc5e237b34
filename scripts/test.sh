#!/usr/bin/env bash
# The whole test suite: installs what is missing, builds, and runs the unit
# tests, the Java host test, and the unit tests again under AddressSanitizer
# with UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages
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
