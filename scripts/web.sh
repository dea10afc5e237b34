#!/usr/bin/env bash
# The browser page: installs what is missing (Debian's emscripten), builds the
# page with emcmake into build-web/ (WebAssembly SIMD on; --no-simd builds it
# without, into build-web-nosimd/), and serves it on 127.0.0.1 only, printing
# the address. --port N changes the port (8080); --build-only stops after the
# build and prints the page's folder; --pack builds the npm package
# (build-web/package/) and prints the path of its tarball, made by npm pack.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/packages.sh"

port=8080
simd=ON
serve=1
pack=0
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="${2:?--port needs a number}"; shift ;;
    --port=*) port="${1#--port=}" ;;
    --no-simd) simd=OFF ;;
    --build-only) serve=0 ;;
    --pack) serve=0; pack=1 ;;
    -h | --help) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option '$1' (see --help)" >&2; exit 2 ;;
  esac
  shift
done

ensure_packages "${tidegleam_web_packages[@]}"
build="$root/build-web"
[ "$simd" = ON ] || build="$root/build-web-nosimd"
# Debian's emscripten finds its JavaScript tools (acorn) through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# The package's scripts are minified by terser, pinned in web/package-lock.json.
if [ ! -f "$root/web/node_modules/terser/package.json" ]; then
  (cd "$root/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTIDEGLEAM_WASM_SIMD="$simd" \
  -DTIDEGLEAM_TESTS=OFF -DTIDEGLEAM_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$(jobs_count)" --target tidegleam_core tidegleam_demo >/dev/null

if [ "$pack" -eq 1 ]; then
  tarball=$(cd "$build" && npm pack ./package --pack-destination . --loglevel=error | tail -n 1)
  echo "$build/$tarball"
  exit 0
fi

if [ "$serve" -eq 0 ]; then
  echo "$build/page"
  exit 0
fi
exec node "$root/web/serve.mjs" --port "$port" --root "$build/page"
