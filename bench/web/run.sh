#!/usr/bin/env bash
# The browser benchmark: builds the page (build-web/site/) and a minimal emscripten program
# (build-web/bench-minimal/), and measures the page against it and a minimal page in
# Debian's Chromium headless, pinned to two cores (BENCH_CORES, default 2,3) so that other
# work on the machine moves the figures less, and the key to canvas in Debian's firefox-esr
# where tests/web has puppeteer-core. A report, not a test: it exits 0 whatever the figures.
#
#   bash bench/web/run.sh
#   BENCH_LOADS=3 BENCH_IDLE_SECONDS=5 BENCH_IDLE_RUNS=1 bash bench/web/run.sh   quicker, rougher
#   BENCH_FIGURES=first,repeat bash bench/web/run.sh      the start-up alone (also
#                                                         answered, idle, keys, firefox)
set -euo pipefail
source "$(dirname "$0")/../../scripts/setup.sh"
install_missing cmake python3 "${WEB_PACKAGES[@]}" "${BROWSER_PACKAGES[@]}"
install_page_packages
install_test_packages
build_web >/dev/null
minimal=build-web/bench-minimal
mkdir -p "$minimal"
NODE_PATH=/usr/share/nodejs emcc -O2 bench/web/minimal_emscripten.c --js-library bench/web/minimal_draw.js -o "$minimal/minimal_emscripten.js"
cp bench/web/minimal_emscripten.html "$minimal/"
exec taskset -c "${BENCH_CORES:-2,3}" node bench/web/bench.mjs "${BENCH_SITE:-build-web/site}" "$minimal"
