"""MISC.dat held locked by another program: the editor tries it for 2 seconds, then ends
through the fatal error report with "Permission denied in MISC.dat (lock)"; while it tries,
the window stays alive, and a close or SIGTERM ends the program at once with status 2."""

import fcntl
import os
import signal
import time

import harness
from harness import YELLOW, check

LOCK_SECONDS = 2.0
# The report comes after the tries and before this much more: generous for a loaded machine
# and a sanitized build.
REPORT_LATENESS = 10.0
# How soon a close or SIGTERM during the tries ends the program.
END_SECONDS = 1.0


def hold_lock(game):
    """Locks MISC.dat as another program would, for as long as the returned file is open."""
    held = open(os.path.join(game.dir, "MISC.dat"), "rb")
    fcntl.flock(held, fcntl.LOCK_EX)
    return held


def word_typed_while_locked(game):
    """Types a word in the editor and returns once the program shows that it tries the lock
    (the typing cursor gone from after the word): the time when Enter was pressed."""
    game.through_intro("Ann")
    game.type("f")
    game.wait_text(7, 1, "Enter word? ", YELLOW)
    game.type("kiwi")
    # The typing cursor's bar under column 17 while the word is typed.
    bar = ((17 - 1) * 8 + 1, 7 * 16 - 1)
    game.wait_for(lambda s: s.pixel(*bar) == YELLOW, "the typing cursor after the word")
    game.key("Return")
    entered = time.monotonic()
    game.wait_for(lambda s: s.pixel(*bar) != YELLOW, "the line taken")
    return entered


def ended_within(end, what):
    def test(game):
        held = hold_lock(game)
        try:
            word_typed_while_locked(game)
            asked = time.monotonic()
            end(game)
            status = game.wait_exit()
            took = time.monotonic() - asked
            check(status == 2, f"{what}: exit status {status}, expected 2")
            check(took < END_SECONDS, f"{what}: the program ended {took:.2f} s later")
            check(game.read_file("MISC.dat") == harness.records("apple"), f"{what}: MISC.dat")
        finally:
            held.close()

    return test


def refused_after_the_tries(game):
    held = hold_lock(game)
    try:
        entered = word_typed_while_locked(game)
        game.wait_for(
            lambda s: any(
                s.row(r).startswith("Permission denied in MISC.dat (lock)") for r in range(1, 31)
            ),
            "the fatal error report",
        )
        took = time.monotonic() - entered
        check(took >= LOCK_SECONDS, f"the report came {took:.2f} s after Enter")
        check(took < LOCK_SECONDS + REPORT_LATENESS, f"the report came {took:.2f} s after Enter")
        check(game.read_file("MISC.dat") == harness.records("apple"), "MISC.dat changed")
    finally:
        held.close()


def test(game):
    refused_after_the_tries(game)
    harness.run_again(ended_within(lambda g: g.close_window(), "a close"), game)
    harness.run_again(ended_within(lambda g: os.killpg(g.proc.pid, signal.SIGTERM), "SIGTERM"), game)


harness.run(test, files=dict(harness.supplied_files(), **{"MISC.dat": harness.records("apple")}))
