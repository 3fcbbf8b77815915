#!/usr/bin/env bash
# Installs what the game is missing, builds it alone in build-play/, and starts it in play/,
# which keeps MISC.dat (the words added with menu choice F) and every file the player
# changed: the supplied word files and README.TXT are put there only when missing.
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
    echo "No display: DISPLAY is not set. The game opens a window on an X display, so start" >&2
    echo "it from a terminal of your desktop session; a Wayland desktop provides one through" >&2
    echo "XWayland (Debian's package xwayland), which GNOME and KDE start by themselves." >&2
    exit 1
fi
source "$(dirname "$0")/setup.sh"
build_game
mkdir -p play
for name in Word.dat ADVWORD.DAT README.TXT; do
    [ -e "play/$name" ] || [ -L "play/$name" ] || cp "data/$name" "play/$name"
done
cd play
exec ../build-play/hangman
