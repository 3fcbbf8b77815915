#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, and runs each on its corpus.
#
#   bash scripts/fuzz.sh [SECONDS]   every target for SECONDS (default 300), one after another
#   bash scripts/fuzz.sh --smoke     every target for 20 seconds: what the test command runs
#   bash scripts/fuzz.sh --merge     folds what the runs found into the kept corpora, keeping
#                                    the fewest inputs that reach every branch reached
#   FUZZ_JOBS=N                      N processes a target (default 1)
#   FUZZ_TARGETS="music program"     only these targets
#
# The kept corpora, tests/fuzz/corpus/<target>/, are only read by a run; what it finds goes
# to build-fuzz/corpus/<target>/. A broken rule or a sanitizer report stops the run with its
# input in build-fuzz/findings/; run the target on that file to see the report.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

seconds=300
[ "${1:-}" = "--smoke" ] && seconds=20
[[ "${1:-}" =~ ^[0-9]+$ ]] && seconds=$1
targets=(${FUZZ_TARGETS:-music line_item word_files program word_link})
jobs=${FUZZ_JOBS:-1}

install_missing "${BUILD_PACKAGES[@]}" "${CLANG_PACKAGES[@]}"
configure_in build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DHANGMAN_FUZZ=ON -DCMAKE_CXX_FLAGS=-Werror \
    >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

# The whole program's runs grow slower with the length of their key stream.
declare -A max_len=([music]=1024 [line_item]=1024 [word_files]=1024 [program]=320 [word_link]=1024)
# The program keeps buffers from run to run (the player's name, the key queues), so that
# most of its runs with new coverage would be run again for a leak check that costs more
# than the run: its leaks are left to the other targets and the unit tests under ASan.
declare -A detect_leaks=([music]=1 [line_item]=1 [word_files]=1 [program]=0 [word_link]=1)
findings=$PWD/build-fuzz/findings
mkdir -p "$findings"
# Allocation stacks of one frame: a report still names where it happened, and each
# allocation costs a fraction.
export ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=1}
if [ "${1:-}" = "--merge" ]; then
    for target in "${targets[@]}"; do
        kept=tests/fuzz/corpus/$target
        merged=build-fuzz/merged/$target
        rm -rf "$merged" && mkdir -p "$merged" build-fuzz/corpus/"$target"
        # Branches only, not how often each runs: a few dozen inputs rather than hundreds.
        build-fuzz/tests/fuzz/fuzz_"$target" -merge=1 -use_counters=0 -close_fd_mask=2 \
            -detect_leaks=0 "$merged" "$kept" build-fuzz/corpus/"$target" >/dev/null 2>&1
        rm -rf "$kept" && mv "$merged" "$kept"
        echo "$kept: $(ls "$kept" | wc -l) inputs"
    done
    exit 0
fi
for target in "${targets[@]}"; do
    corpus=$PWD/build-fuzz/corpus/$target
    mkdir -p "$corpus"
    echo "== fuzz_$target for $seconds s"
    options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=2
             -max_len="${max_len[$target]}" -detect_leaks="${detect_leaks[$target]}"
             -artifact_prefix="$findings/$target-")
    [ "$jobs" -gt 1 ] && options+=(-fork="$jobs")
    # The program's fatal reports go to standard error, closed (-close_fd_mask=2): the
    # fuzzer's own report still shows.
    log=build-fuzz/fuzz-$target.log
    status=0
    build-fuzz/tests/fuzz/fuzz_"$target" "${options[@]}" "$corpus" "$PWD/tests/fuzz/corpus/$target" \
        >"$log" 2>&1 || status=$?
    # The last progress line: executions, coverage and executions a second.
    grep -E '^#[0-9]+' "$log" | tail -n 1 || true
    if [ "$status" -ne 0 ]; then
        tail -n 60 "$log"
        echo "fuzz_$target found a fault (status $status): its input is in $findings"
        exit 1
    fi
done
echo "Fuzzing found nothing."
