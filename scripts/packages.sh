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

# Android's own tools (scripts/android.sh), from the machine's release: the
# APK tools, Android's C headers, clang with lld and libc++'s headers for the
# Android targets (the target's C library headers: the cross packages'
# glibc, as Debian has no bionic), and the GLSL ES validator.
tidegleam_android_packages=(
  aapt zipalign apksigner dexdump
  android-platform-frameworks-native-headers android-liblog-dev android-libnativehelper-dev
  libc++-14-dev clang lld glslang-tools
  libc6-dev-arm64-cross libc6-dev-armhf-cross libc6-dev-amd64-cross
)
# API 23's android.jar and dx exist only in the release before (bullseye):
# exactly these versions, checked by their sha256 before they are installed.
tidegleam_bullseye_packages=(
  "libandroid-23-java 6.0.1+r72-6 8af1b6df556971dda0a6da3536ea526a838e0c363afcdd454213d8bce94793e3"
  "dalvik-exchange 10.0.0+r36-1 8fc128db7c27253d963eb9b33de79b197162a4749d2ba69019b2fd0664cbd7fe"
)

# The browser page and the npm package (scripts/web.sh; the core's link runs
# binaryen's wasm-opt) and their browser tests.
tidegleam_web_packages=(emscripten binaryen nodejs)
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

# The bullseye packages above: bullseye's main suite is added from the mirror
# that apt already uses for this machine's release (read from apt's own
# configuration), with pins that let only these two packages come from it.
# Each .deb is downloaded, its sha256 checked, then installed; what it
# depends on comes from the machine's release.
ensure_bullseye_packages() {
  local entry name version sha missing=()
  for entry in "${tidegleam_bullseye_packages[@]}"; do
    read -r name version sha <<<"$entry"
    [ "$(dpkg-query -W -f='${Status} ${Version}' "$name" 2>/dev/null)" = "install ok installed $version" ] ||
      missing+=("$entry")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=() mirror list=/etc/apt/sources.list.d/tidegleam-bullseye.list
  local pins=/etc/apt/preferences.d/tidegleam-bullseye
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  mirror=$(debian_mirror)
  [ -n "$mirror" ] || { echo "No Debian mirror found in apt's configuration" >&2; return 1; }
  # Each of the two by its version first; then nothing else from bullseye.
  {
    for entry in "${tidegleam_bullseye_packages[@]}"; do
      read -r name version sha <<<"$entry"
      printf 'Package: %s\nPin: version %s\nPin-Priority: 100\n\n' "$name" "$version"
    done
    printf 'Package: *\nPin: release n=bullseye\nPin-Priority: -1\n'
  } | "${sudo[@]}" tee "$pins" >/dev/null
  echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror bullseye main" |
    "${sudo[@]}" tee "$list" >/dev/null
  apt_get_waiting update -qq
  local debs work
  debs=()
  work=$(mktemp -d)
  chown _apt "$work" 2>/dev/null || true  # apt downloads as its own user
  for entry in "${missing[@]}"; do
    read -r name version sha <<<"$entry"
    (cd "$work" && apt-get download -qq "$name=$version")
    local deb
    deb=$(ls "$work/${name}_"*.deb)
    if ! echo "$sha  $deb" | sha256sum --check --quiet; then
      echo "$name $version: the downloaded package's sha256 differs from the pinned one" >&2
      rm -rf "$work"
      return 1
    fi
    debs+=("$deb")
  done
  echo "Installing from bullseye: ${debs[*]##*/}" >&2
  DEBIAN_FRONTEND=noninteractive apt_get_waiting install -y -qq --no-install-recommends "${debs[@]}" >/dev/null
  rm -rf "$work"
}

# The URI of the Debian archive that apt's sources use for this machine's
# release (deb822 .sources files or one-line lists), without a trailing slash.
debian_mirror() {
  local release
  release=$(. /etc/os-release && echo "$VERSION_CODENAME")
  {
    awk -v rel="$release" '
      /^URIs:/ { uris = $2 } /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == rel) found = uris }
      /^$/ { uris = "" } END { if (found) print found }' /etc/apt/sources.list.d/*.sources 2>/dev/null || true
    awk -v rel="$release" '$1 == "deb" { for (i = 2; i < NF; i++) if ($i !~ /^\[/ && $(i + 1) == rel) print $i }' \
      /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true
  } | awk '!/-security/ && !done { sub(/\/*$/, ""); print; done = 1 }'
}
