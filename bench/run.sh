#!/usr/bin/env bash
# The benchmark: builds the game and a minimal SDL2 program (Release, in build-bench/), runs
# both in a private Xvfb and prints their figures side by side, then the speaker's timing.
# A report, not a test: it exits 0 whatever the figures are.
#
#   bash bench/run.sh                    the full run (about five minutes)
#   BENCH_RUNS=1 BENCH_LAUNCHES=3 bash bench/run.sh   a quicker, rougher one
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$repo/build-bench
runs=${BENCH_RUNS:-3}
launches=${BENCH_LAUNCHES:-11}

# ---- What the build and the X server need ------------------------------------------------
packages=(cmake g++ make libsdl2-dev libgtest-dev xvfb libx11-dev libxtst-dev
          libxdamage-dev)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
if ((${#missing[@]})); then
    sudo=$([ "$(id -u)" -eq 0 ] || echo sudo)
    echo "Installing ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
fi

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target hangman minimal_sdl probe speaker_timing -j"$(nproc)" >/dev/null
# Where CMake put them: game, minimal, probe, speaker_timing.
source "$build"/bench/programs.sh

# ---- A private X server, always taken down again ------------------------------------------
work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# 1024 x 768 holds the game's window at its natural 640 x 480 and no larger multiple, so
# both programs show the same number of pixels. 24-bit depth gives exact colours; -br a
# black root, so that a window shows nothing before it draws.
Xvfb -displayfd 3 -screen 0 1024x768x24 -br -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(cat "$work/display")

# The game runs in a play folder of its own, with the supplied word files.
cp "$repo"/data/Word.dat "$repo"/data/ADVWORD.DAT "$work"/
cd "$work"

echo "Benchmark: $(git -C "$repo" log -1 --format='%h %s' 2>/dev/null || echo 'unknown commit')"
echo "Release build, Xvfb ${DISPLAY} 1024x768x24, $(nproc) cores; medians of $launches starts and $runs runs"
echo
# The game's name screen and menu as the probe saw them go to bench/out/.
mkdir -p "$repo"/bench/out
"$probe" --game "$game" --minimal "$minimal" \
    --launches "$launches" --runs "$runs" --pictures "$repo"/bench/out ||
    echo "probe: no figures (see above)"
echo
for mode in headless window; do
    "$speaker_timing" "$mode" || echo "speaker_timing $mode: no figures (see above)"
done
exit 0
