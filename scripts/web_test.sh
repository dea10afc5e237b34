#!/usr/bin/env bash
# The browser tests: builds the page (as scripts/web.sh does), the npm
# package's tarball (scripts/web.sh --pack) and the native preview, installs
# the web tooling from web/package-lock.json (npm ci: playwright-core, vite,
# typescript; no browser download: it drives Debian's chromium found on
# PATH), and runs in headless chromium the page tests, the still page tests
# and the parity with the native preview, then the package's tests: the
# tarball in a fresh Vite app, on a plain page, in Node and under tsc.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
source scripts/packages.sh
ensure_packages "${tidegleam_web_packages[@]}" "${tidegleam_web_test_packages[@]}"

echo "== build-web" >&2
page_dir=$(bash scripts/web.sh --build-only)
tarball=$(bash scripts/web.sh --pack)
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(jobs_count)" --target tidegleam_preview >/dev/null
(cd web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
TIDEGLEAM_PAGE_DIR="$page_dir" TIDEGLEAM_PREVIEW="$root/build/bin/tidegleam_preview" \
  node --test --test-concurrency=1 web/tests/page.test.mjs web/tests/still.test.mjs web/tests/parity.test.mjs
echo "== the npm package" >&2
TIDEGLEAM_PACKAGE_TARBALL="$tarball" \
  node --test --test-concurrency=1 web/tests/package_plain.test.mjs web/tests/package.test.mjs
