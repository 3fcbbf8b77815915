#!/usr/bin/env bash
# Installs what is missing, builds the game twice (build/ as released, build-asan/ with
# AddressSanitizer and UndefinedBehaviorSanitizer), each with warnings as errors, and runs
# every test in both: unit tests on the headless console and end-to-end tests of the real
# program in its own Xvfb.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
install_missing "${BUILD_PACKAGES[@]}" python3 xvfb xdotool x11-apps x11-utils libxtst-dev libxdamage-dev \
    clang-14 libc++-14-dev libc++abi-14-dev


build_in build -DCMAKE_CXX_FLAGS=-Werror
build_in build-asan -DCMAKE_CXX_FLAGS=-Werror -DHANGMAN_SANITIZE=ON
# The game's code must also build on clang with libc++ (the browser's toolchain); the
# window and the tests are for this desktop only.
cmake -S . -B build-libcxx -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_CXX_FLAGS="-stdlib=libc++ -Werror"
cmake --build build-libcxx -j"$(nproc)" --target shell console

jobs=$(nproc)
(cd build && ctest --output-on-failure -j"$jobs")
# Leak checking stays on for the end-to-end runs too: the program itself tells
# LeakSanitizer which library buffers SDL leaves behind at exit.
(cd build-asan && ctest --output-on-failure -j"$jobs")
echo "All tests passed."
