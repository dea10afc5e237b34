# Installs the Debian packages the build needs that are missing (as root).
# Sourced by the test and preview commands.
tidegleam_packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libbenchmark-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  openjdk-17-jdk-headless
  libpng-dev libwebp-dev libstb-dev
)
# The test command's extra builds: arm64 under emulation and WebAssembly
# under node (emscripten brings node; GoogleTest built from Debian's sources),
# and the libFuzzer targets.
tidegleam_test_packages=(
  g++-aarch64-linux-gnu qemu-user googletest
  emscripten
  clang-14 libclang-rt-14-dev
)

ensure_packages() {
  local missing=()
  local p
  for p in "${tidegleam_packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

jobs_count() { nproc 2>/dev/null || echo 2; }
