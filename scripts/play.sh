#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game in play/, which holds the supplied
# word files and keeps MISC.dat (the words added with menu choice F) across clean builds.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
install_missing "${BUILD_PACKAGES[@]}"
build_in build
mkdir -p play
cp data/Word.dat data/ADVWORD.DAT play/
cd play
exec ../build/hangman
