#!/usr/bin/env bash
# Installs whatever the game's build and its Debian package (cpack -G DEB) need from
# Debian's packages (through sudo when not root) and builds the game alone in build-play/.
# The other scripts source it for its functions.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# What the game needs to build and to be made into a Debian package (cpack's generator runs
# file); the tests need more (test.sh).
BUILD_PACKAGES=(build-essential cmake pkg-config libsdl2-dev libpng-dev zlib1g-dev libqrencode-dev file)

# Installs those of the named packages that are not installed yet. A command that needs
# several sets names them all in one call, so that a user without the rights to install
# learns the whole list at once.
install_missing() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        local user
        user=$(id -un)
        command -v sudo >/dev/null || cannot_install "sudo is not installed" \
            "have root install sudo (apt-get install sudo) and add you to the group sudo (adduser $user sudo)" \
            "${missing[@]}"
        # Asks for the password, if sudo wants one, before anything else is said.
        sudo -v || cannot_install "sudo refused" \
            "ask whoever looks after this machine for sudo rights (as root: adduser $user sudo)" \
            "${missing[@]}"
        sudo=(sudo)
    fi
    echo "Installing ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
}

# cannot_install WHY ADVICE PACKAGES...: says what is missing and how to get it, and exits.
cannot_install() {
    local why=$1 advice=$2
    shift 2
    {
        echo "error: these Debian packages are missing: $*"
        echo "Installing them needs root, and $why. Either run this command as root, or" \
            "$advice, then log in again and rerun it." | fmt -w 90
    } >&2
    exit 1
}

# Configures and builds one build directory: build_in DIR [cmake options...].
build_in() {
    local dir=$1
    shift
    configure_in "$dir" "$@"
    cmake --build "$dir" -j"$(nproc)"
}

# configure_in DIR OPTIONS...: configures DIR. A folder configured with another compiler
# (clang++-14, which an older test command named) starts anew: CMake, given a new compiler,
# throws its cache away with the options given beside it.
configure_in() {
    local dir=$1 option
    shift
    for option in "$@"; do
        if [[ $option == -DCMAKE_CXX_COMPILER=* ]] && [ -f "$dir/CMakeCache.txt" ] &&
            ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=\(.*/\)\?${option#*=}\$" "$dir/CMakeCache.txt"; then
            rm -f "$dir/CMakeCache.txt"
        fi
    done
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
}

# The browser's page: Debian's emscripten (which works offline and downloads nothing; its
# tools find their node modules through NODE_PATH), built into build-web/site/ with the npm
# packages that web/'s lock file pins, which install_page_packages fetches from the npm
# registry into web/node_modules/ (with npm, the machine's own where it has one), and brotli
# for the site's precompressed copies.
WEB_PACKAGES=(emscripten brotli)
command -v npm >/dev/null || WEB_PACKAGES+=(nodejs npm)
install_page_packages() {
    (cd web && npm ci --no-audit --no-fund --loglevel=error)
}
build_web() {
    NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release
    NODE_PATH=/usr/share/nodejs cmake --build build-web -j"$(nproc)"
}

# What the browser tests and the browser benchmark need beside the page's: Debian's Chromium
# (with its setuid sandbox, for users that may not make user namespaces, as in a chroot),
# Firefox ESR and WebKitGTK's WebKitWebDriver (with its MiniBrowser), PulseAudio for the sound
# device of the sound tests, then the npm packages that tests/web's lock file pins, fetched
# from the npm registry into tests/web/node_modules/.
BROWSER_PACKAGES=(chromium chromium-sandbox firefox-esr webkit2gtk-driver pulseaudio pulseaudio-utils)
install_test_packages() {
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
}

# Debian's own clang (clang 14 on Debian 12, 19 on Debian 13) with its sanitizers' and
# libFuzzer's runtimes, for the fuzz targets; the clang and libc++ build adds that release's
# libc++.
CLANG_PACKAGES=(clang libclang-rt-dev)
LIBCXX_PACKAGES=(libc++-dev libc++abi-dev)
# The formatter and the linter of the page's scripts (scripts/format.sh), pinned by
# tests/lint's lock file, and clang-format for the C++.
FORMAT_PACKAGES=(clang-format)
install_lint_packages() {
    (cd tests/lint && npm ci --no-audit --no-fund --loglevel=error)
}

# The game alone, without the tests and benchmarks, as play.sh runs it.
build_game() {
    install_missing "${BUILD_PACKAGES[@]}"
    build_in build-play -DHANGMAN_TESTS=OFF
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    build_game
fi
