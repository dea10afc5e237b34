#!/usr/bin/env bash
# The browser page's tests: builds the page (as scripts/web.sh does) and the
# native preview, installs playwright-core from web/package-lock.json (npm ci;
# no browser download: it drives Debian's chromium found on PATH), and runs
# in headless chromium the page tests, the still page tests and the parity
# with the native preview.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
source scripts/packages.sh
ensure_packages "${tidegleam_web_packages[@]}" "${tidegleam_web_test_packages[@]}"

echo "== build-web" >&2
page_dir=$(bash scripts/web.sh --build-only)
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(jobs_count)" --target tidegleam_preview >/dev/null
(cd web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
TIDEGLEAM_PAGE_DIR="$page_dir" TIDEGLEAM_PREVIEW="$root/build/bin/tidegleam_preview" \
  node --test --test-concurrency=1 web/tests/page.test.mjs web/tests/still.test.mjs web/tests/parity.test.mjs
