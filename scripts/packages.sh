# Installs the Debian packages the build needs that are missing (as root).
# Sourced by the test and preview commands.
tidegleam_packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libbenchmark-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  openjdk-17-jdk-headless
  libpng-dev libwebp-dev libstb-dev
)
# The test command's extra builds: arm64 and 32-bit ARM under emulation,
# WebAssembly under node (emscripten brings node; GoogleTest built from
# Debian's sources), and the libFuzzer targets.
tidegleam_test_packages=(
  g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user googletest
  emscripten
  clang-14 libclang-rt-14-dev
  # The library linked for 32-bit ARM: Debian's armhf GLES and EGL (multiarch).
  libgles-dev:armhf libegl-dev:armhf
)

# The browser page (scripts/web.sh) and its browser tests.
tidegleam_web_packages=(emscripten nodejs)
tidegleam_web_test_packages=(chromium)

# Another apt run (a second build, unattended upgrades) may hold apt's locks:
# wait for them, up to this many seconds, instead of failing.
tidegleam_apt_lock_timeout=${TIDEGLEAM_APT_LOCK_TIMEOUT:-900}

# apt-get as root with its arguments. apt itself waits for dpkg's lock
# (DPkg::Lock::Timeout) but not for the package lists' lock of apt-get
# update: a run that finds a lock held is tried again until the timeout.
apt_get_waiting() {
  local sudo=() errors status started=$SECONDS
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  errors=$(mktemp)
  while :; do
    status=0
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout="$tidegleam_apt_lock_timeout" "$@" 2>"$errors" || status=$?
    if [ "$status" -eq 0 ] || ! grep -q 'Could not get lock' "$errors" ||
        [ $((SECONDS - started)) -ge "$tidegleam_apt_lock_timeout" ]; then
      break
    fi
    echo "Waiting for another apt run to release its lock" >&2
    sleep 5
  done
  cat "$errors" >&2
  rm -f "$errors"
  return "$status"
}

ensure_packages() {
  local missing=()
  local p
  for p in "${tidegleam_packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  # Packages of another architecture (name:arch) need it known to dpkg first.
  local sudo=() arch
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  for arch in $(printf '%s\n' "${missing[@]}" | sed -n 's/^[^:]*:\(.*\)$/\1/p' | sort -u); do
    dpkg --print-foreign-architectures | grep -qx "$arch" || "${sudo[@]}" dpkg --add-architecture "$arch"
  done
  apt_get_waiting update -qq
  DEBIAN_FRONTEND=noninteractive apt_get_waiting install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

jobs_count() { nproc 2>/dev/null || echo 2; }
