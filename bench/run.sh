#!/usr/bin/env bash
# The benchmark: builds the game and a bare SDL2 program (Release, in build-bench/), runs
# both in a private Xvfb, at scale 1 (a 1024 x 768 screen) and at scale 2 (1920 x 1080),
# and prints their figures side by side with the targets; then the speaker's timing and
# aliasing, measured from the samples its sound device wrote. A report, not a test: it
# exits 0 whatever the figures are.
#
#   bash bench/run.sh                                   the full run (about half an hour)
#   BENCH_RUNS=1 BENCH_LAUNCHES=3 BENCH_GAMES=5 bash bench/run.sh   a quicker, rougher one
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/setup.sh"

repo=$(pwd)
build=$repo/build-bench
runs=${BENCH_RUNS:-3}
launches=${BENCH_LAUNCHES:-11}
games=${BENCH_GAMES:-50}

install_missing build-essential cmake pkg-config libsdl2-dev libpng-dev libgtest-dev xvfb \
    libx11-dev libxtst-dev libxdamage-dev
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target hangman minimal_sdl probe speaker_timing -j"$(nproc)" >/dev/null
# Where CMake put them: game, minimal, probe, speaker_timing.
source "$build"/bench/programs.sh

# ---- A private X server at a time, always taken down again --------------------------------
work=$(mktemp -d)
xvfb_pid=
stop_xvfb() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    fi
    xvfb_pid=
}
trap 'stop_xvfb; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

# Starts Xvfb with a screen of the given size (24-bit for exact colours, -br a black root so
# that a window shows nothing before it draws) and points DISPLAY at it.
start_xvfb() {
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "$1"x24 -br -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
    export DISPLAY=:$(cat "$work/display")
}

# The game plays in a folder of its own. The Basic game's list holds one word, "quiz", so
# that the probe can lose a game with ten letters the word lacks.
printf '%-15s' quiz >"$work"/Word.dat
cp "$repo"/data/ADVWORD.DAT "$work"/
cd "$work"

echo "Benchmark: $(git -C "$repo" log -1 --format='%h %s' 2>/dev/null || echo 'unknown commit')"
echo "Release build, $(nproc) cores; medians of $launches starts and $runs runs; $games games"
mkdir -p "$repo"/bench/out
for screen in 1024x768 1920x1080; do
    start_xvfb "$screen"
    scale=$([ "$screen" = 1024x768 ] && echo 1 || echo 2)
    echo
    echo "== Xvfb $screen: the picture at scale $scale =="
    # The game's screens as the probe saw them go to bench/out/.
    mkdir -p "$repo/bench/out/scale-$scale"
    "$probe" --game "$game" --minimal "$minimal" --launches "$launches" --runs "$runs" \
        --games "$games" --pictures "$repo/bench/out/scale-$scale" ||
        echo "probe: no figures (see above)"
    stop_xvfb
done
echo
start_xvfb 1024x768
for mode in headless window device; do
    "$speaker_timing" "$mode" || echo "speaker_timing $mode: no figures (see above)"
done
exit 0
