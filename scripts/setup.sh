#!/usr/bin/env bash
# Installs whatever the game's build is missing from Debian's packages (through sudo when
# not root) and builds the game alone in build-play/. The other scripts source it for its
# functions.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# What the game needs to build; the tests need more (test.sh).
BUILD_PACKAGES=(build-essential cmake pkg-config libsdl2-dev libpng-dev zlib1g-dev libqrencode-dev)

# Installs those of the named packages that are not installed yet.
install_missing() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "These Debian packages are missing: ${missing[*]}" >&2
            echo "Installing them needs root, and sudo is not installed. Either run this" >&2
            echo "command as root, or install sudo as root (apt-get install sudo), add" >&2
            echo "yourself to the group sudo (adduser $(id -un) sudo), log in again and rerun it." >&2
            exit 1
        fi
        sudo=(sudo)
    fi
    echo "Installing ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
}

# Configures and builds one build directory: build_in DIR [cmake options...].
build_in() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$dir" -j"$(nproc)"
}

# The browser's page: Debian's emscripten (which works offline and downloads nothing; its
# tools find their node modules through NODE_PATH), built into build-web/site/ with the npm
# packages that web/'s lock file pins (install_browser_tools brings npm).
WEB_PACKAGES=(emscripten)
build_web() {
    (cd web && npm ci --no-audit --no-fund --loglevel=error)
    NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release
    NODE_PATH=/usr/share/nodejs cmake --build build-web -j"$(nproc)"
}

# What the browser tests and the browser benchmark need: Debian's Chromium, Node.js with npm
# (the machine's own where it has one), and the npm packages that tests/web's lock file pins.
install_browser_tools() {
    install_missing chromium
    command -v npm >/dev/null || install_missing nodejs npm
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
}

# The game alone, without the tests and benchmarks, as play.sh runs it.
build_game() {
    install_missing "${BUILD_PACKAGES[@]}"
    build_in build-play -DHANGMAN_TESTS=OFF
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    build_game
fi
