#!/usr/bin/env bash
# The browser benchmark: builds the page (build-web/site/) and measures it against a minimal
# page in Debian's Chromium headless. A report, not a test: it exits 0 whatever the figures.
#
#   bash bench/web/run.sh
#   BENCH_LOADS=3 BENCH_IDLE_SECONDS=5 bash bench/web/run.sh   a quicker, rougher run
set -euo pipefail
source "$(dirname "$0")/../../scripts/setup.sh"
install_missing cmake "${WEB_PACKAGES[@]}" "${BROWSER_PACKAGES[@]}"
install_page_packages
install_test_packages
build_web >/dev/null
node bench/web/bench.mjs build-web/site
