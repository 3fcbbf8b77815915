#!/usr/bin/env bash
# Installs what is missing and builds the game four times: the browser's page (build-web/,
# first), build/ as released, build-asan/ with AddressSanitizer and UndefinedBehaviorSanitizer,
# each with warnings as errors, and build-libcxx/ on clang with libc++ (the game alone). It
# runs every test in build/ and build-asan/: unit tests on the headless console and end-to-end
# tests of the real program in its own Xvfb, the installed game among them; the page is tested
# in headless Chromium from build/. Each fuzz target then runs for a short while (built by
# scripts/fuzz.sh in build-fuzz/). Then makes the Debian package of the release build and
# checks what it holds.
# Every suite runs whatever an earlier one found; the command fails if any failed.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
install_missing "${BUILD_PACKAGES[@]}" libgtest-dev python3 xvfb xdotool x11-apps x11-utils \
    libxtst-dev libxdamage-dev clang-14 libc++-14-dev libc++abi-14-dev \
    desktop-file-utils appstream file zbar-tools "${WEB_PACKAGES[@]}"
install_browser_tools

build_web
build_in build -DCMAKE_CXX_FLAGS=-Werror
build_in build-asan -DCMAKE_CXX_FLAGS=-Werror -DHANGMAN_SANITIZE=ON
# The game's code must also build on clang with libc++ (the browser's toolchain); the tests
# link Debian's GoogleTest, built for libstdc++, and stay out.
cmake -S . -B build-libcxx -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_CXX_FLAGS="-stdlib=libc++ -Werror" -DHANGMAN_TESTS=OFF
cmake --build build-libcxx -j"$(nproc)"

# What the package lacks, one line each; nothing when it is whole.
package_faults() {
    local deb=$1 contents path size
    [ "$(dpkg-deb --field "$deb" Section)" = games ] || echo "its section is not games"
    dpkg-deb --field "$deb" Depends | grep -q 'libsdl2' || echo "it does not depend on SDL2"
    dpkg-deb --field "$deb" Depends | grep -q 'libqrencode' || echo "it does not depend on libqrencode"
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
    (cd build && cpack -G DEB) || return 1
    local deb
    deb=$(echo build/hangman_*.deb)
    dpkg-deb --info "$deb"
    dpkg-deb --contents "$deb"
    local faults
    faults=$(package_faults "$deb")
    [ -z "$faults" ] || { echo "The package $deb is not whole: $faults" >&2; return 1; }
}

jobs=$(nproc)
failed=()
(cd build && ctest --output-on-failure -j"$jobs") || failed+=("the tests in build/")
# Leak checking stays on for the end-to-end runs too: the program itself tells
# LeakSanitizer which library buffers SDL leaves behind at exit.
(cd build-asan && ctest --output-on-failure -j"$jobs") || failed+=("the tests in build-asan/")
# Each fuzz target for a short while on its kept corpus.
bash scripts/fuzz.sh --smoke || failed+=("the fuzz targets")
check_package || failed+=("the Debian package")

if [ ${#failed[@]} -ne 0 ]; then
    printf 'FAILED: %s\n' "${failed[@]}" >&2
    exit 1
fi
echo "All tests passed."
