#!/usr/bin/env bash
# Installs what is missing and builds the game four times: the browser's page (build-web/,
# first), build/ as released, build-asan/ with AddressSanitizer and UndefinedBehaviorSanitizer,
# each with warnings as errors, and build-libcxx/ on clang with libc++ (the game alone). It
# runs every test in build/ and build-asan/: unit tests on the headless console and end-to-end
# tests of the real program in its own Xvfb, the installed game among them; the page is tested
# in headless Chromium, and in Chromium, Firefox and WebKit, from build/. Each fuzz target then
# runs for a short while (built by scripts/fuzz.sh in build-fuzz/). Then makes the Debian
# package of the release build and checks what it holds.
# Every step runs whatever an earlier one found, unless it needs what an earlier one failed
# to make; the command fails if any failed. Each step's output is kept in build-logs/, and
# the summary at the end (scripts/test_summary.py) tells each suite's passed, failed and
# skipped tests, why each skipped, how each failed, and what to do about a step that stopped.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

logs=build-logs
rm -rf "$logs"
mkdir -p "$logs"

# run_step NAME TITLE HINT COMMAND...: runs the command (a function's commands stop at the
# first that fails), its output shown and kept in build-logs/NAME.log, and notes how it
# ended in build-logs/steps for the summary, with the hint of what to do should it fail.
# Never fails itself: passed NAME tells.
run_step() {
    local name=$1 title=$2 hint=$3 status
    shift 3
    echo "== $title"
    set +e
    (set -e; "$@") </dev/null 2>&1 | tee "$logs/$name.log"
    status=${PIPESTATUS[0]}
    set -e
    printf '%s\t%s\t%s\t%s\n' "$name" "$status" "$title" "$hint" >>"$logs/steps"
}
passed() { grep -q "^$1"$'\t'"0"$'\t' "$logs/steps"; }
# not_run NAME TITLE WHY: a step left out, and why.
not_run() { printf '%s\t-\t%s\t%s\n' "$1" "$2" "$3" >>"$logs/steps"; }

npm_packages() {
    install_page_packages
    install_test_packages
    install_lint_packages
}

summary() {
    if command -v python3 >/dev/null; then
        python3 scripts/test_summary.py "$logs"
        return
    fi
    # Without python3, which the packages' step failed to install, only that step has run.
    local error
    error=$(grep -m 1 -E '^E: |error' "$logs/packages.log" || tail -n 1 "$logs/packages.log")
    printf '== Summary\n%s\n    what to do: %s\n    its output: %s\n' \
        "the Debian packages: FAILED: $error" "$(cut -f 4 "$logs/steps")" "$logs/packages.log"
    return 1
}

# What the tests need beside the builds' packages: GoogleTest, the end-to-end tests' X server,
# keys and window tools, the installed game's validators and the QR code reader.
TEST_PACKAGES=(libgtest-dev python3 xvfb xdotool x11-apps x11-utils libxtst-dev libxdamage-dev
    desktop-file-utils appstream zbar-tools)
# A second web server for the page's tests, serving a copy of the site as a school's would.
SERVER_PACKAGES=(nginx libnginx-mod-http-brotli-static)

# Every round of packages in one: a user without the rights to install learns them all.
run_step packages "the Debian packages" \
    "install the packages named above (as root, or rerun as a user with sudo), or check apt's network and sources" \
    install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${CLANG_PACKAGES[@]}" \
    "${LIBCXX_PACKAGES[@]}" "${WEB_PACKAGES[@]}" "${BROWSER_PACKAGES[@]}" "${SERVER_PACKAGES[@]}" \
    "${FORMAT_PACKAGES[@]}"
if ! passed packages; then
    summary
    exit 1
fi

run_step npm "the npm packages (web/, tests/web/ and tests/lint/)" \
    "npm could not fetch what the package-lock.json files pin: check the network, or npm's registry and proxy (npm config list), then rerun" \
    npm_packages
if passed npm; then
    run_step page "the page (build-web/)" \
        "fix the first error (the page must build on Debian 12's emscripten 3.1.6 with libc++ 13 too)" build_web
else
    not_run page "the page (build-web/)" "the npm packages could not be fetched"
fi
run_step build "the release build (build/)" "fix the first error (warnings count as errors)" \
    build_in build -DCMAKE_CXX_FLAGS=-Werror
run_step build-asan "the sanitizer build (build-asan/)" "fix the first error (warnings count as errors)" \
    build_in build-asan -DCMAKE_CXX_FLAGS=-Werror -DHANGMAN_SANITIZE=ON
# The game's code must also build on clang with libc++ (the browser's toolchain); the tests
# link Debian's GoogleTest, built for libstdc++, and stay out.
run_step build-libcxx "the clang and libc++ build (build-libcxx/)" "fix the first error (warnings count as errors)" \
    build_in build-libcxx -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="-stdlib=libc++ -Werror" -DHANGMAN_TESTS=OFF

# What the package lacks, one line each; nothing when it is whole.
package_faults() {
    local deb=$1 contents path size
    [ "$(dpkg-deb --field "$deb" Section)" = games ] || echo "its section is not games"
    dpkg-deb --field "$deb" Depends | grep -q 'libsdl2' || echo "it does not depend on SDL2"
    dpkg-deb --field "$deb" Depends | grep -q 'libqrencode' || echo "it does not depend on libqrencode"
    dpkg-deb --field "$deb" Depends | grep -q 'hicolor-icon-theme' ||
        echo "it does not depend on hicolor-icon-theme"
    [ -n "$(dpkg-deb --field "$deb" Maintainer)" ] || echo "it names no maintainer"
    contents=$(dpkg-deb --contents "$deb" | awk '{ print $6 }')
    for path in bin/hangman bin/hangman-words libexec/hangman/hangman share/hangman/Word.dat \
        share/hangman/ADVWORD.DAT share/hangman/README.TXT 'share/applications/.*\.desktop' \
        'share/metainfo/.*\.metainfo\.xml' share/doc/hangman/copyright; do
        grep -qx "\./usr/$path" <<<"$contents" || echo "it holds no /usr/$path"
    done
    for size in 16 32 48 64 128 256; do
        path="share/icons/hicolor/${size}x$size/apps/.*\.png"
        grep -qx "\./usr/$path" <<<"$contents" || echo "it holds no /usr/$path"
    done
}

check_package() {
    rm -f build/*.deb
    (cd build && cpack -G DEB)
    local deb faults
    deb=$(echo build/hangman_*.deb)
    dpkg-deb --info "$deb"
    dpkg-deb --contents "$deb"
    faults=$(package_faults "$deb")
    [ -z "$faults" ] || { echo "error: the package $deb is not whole: $faults"; return 1; }
}

# run_tests DIR [ctest options...]: every test of a build, each result kept in
# build-logs/tests-DIR.xml for the summary.
run_tests() {
    local dir=$1 results=$PWD/$logs/tests-$1.xml
    shift
    (cd "$dir" && ctest --output-on-failure -j"$(nproc)" --output-junit "$results" "$@")
}

# The page's tests need the page and the npm packages; the rest of build/'s tests run
# without them.
web=() no_web=""
passed page || no_web="the page was not built"
passed npm || no_web="the npm packages could not be fetched"
[ -z "$no_web" ] || web=(-LE web)
if passed build; then
    run_step tests-build "the tests in build/" "" run_tests build "${web[@]}"
    [ -z "$no_web" ] || not_run page-tests "page tests in build/" "$no_web"
else
    not_run tests-build "the tests in build/" "build/ did not build"
fi
# Leak checking stays on for the end-to-end runs too: the program itself tells
# LeakSanitizer which library buffers SDL leaves behind at exit.
if passed build-asan; then
    run_step tests-build-asan "the tests in build-asan/" "" run_tests build-asan
else
    not_run tests-build-asan "the tests in build-asan/" "build-asan/ did not build"
fi
# Each fuzz target for a short while on its kept corpus.
run_step fuzz "the fuzz targets" \
    "a fault's input is in build-fuzz/findings/: run the target on it to see the report" \
    bash scripts/fuzz.sh --smoke
if passed build; then
    run_step package "the Debian package" "cpack's error, or what the package lacks, is above" check_package
else
    not_run package "the Debian package" "build/ did not build"
fi

summary
