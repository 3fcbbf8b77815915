"""The ways out other than the exit screen and the close button end the program with their
own status and leave no X error behind: the fatal error report's key with status 1, SIGTERM,
SIGINT and SIGHUP (a closed terminal), as a closed window, with status 2."""

import os
import signal
import subprocess
import time

import harness
from harness import check

SIGNAL_ROUNDS = 3


def exit_within(game, seconds):
    """The program's exit status if it ends within `seconds`, else None."""
    try:
        return game.proc.wait(seconds)
    except subprocess.TimeoutExpired:
        return None


def fatal_report_key(game):
    # A folder where the Basic game's word file should be: it cannot be opened.
    os.mkdir(os.path.join(game.dir, "Word.dat"))
    game.through_intro("Ann")
    game.type("c")
    report = game.wait_for(
        lambda s: any(s.row(r).startswith("Hit any key to return to system") for r in range(1, 31)),
        "the fatal error report",
    )
    check(any(report.row(r).startswith("Path/File access error in Word.dat") for r in range(1, 31)),
          "the report names the error")  # fmt: skip
    # Keys typed during the report's pause are thrown away: a key at a time until one ends it.
    deadline = time.monotonic() + harness.TIMEOUT
    status = None
    while status is None and time.monotonic() < deadline:
        try:
            game.key("space")
        except (AssertionError, subprocess.CalledProcessError):
            # The window went away under the key: the program is ending.
            status = exit_within(game, harness.TIMEOUT)
            break
        status = exit_within(game, 0.2)
    check(status == 1, f"exit status {status}, expected 1")
    err = game.output()[1]
    check("hangman: Path/File access error" in err, f"standard error reads {err!r}")


def ended_by(signal_number):
    def end(game):
        game.wait_text(26, 20, "Enter name and press <ENTER>: ")
        game.type("Ann")
        os.killpg(game.proc.pid, signal_number)
        status = game.wait_exit()
        check(status == 2, f"exit status {status} after signal {signal_number}, expected 2")

    return end


def test(game):
    fatal_report_key(game)
    # Each signal comes while the program takes the typed name, at another moment each round.
    for _ in range(SIGNAL_ROUNDS):
        for signal_number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            harness.run_again(ended_by(signal_number), game)


files = harness.supplied_files()
del files["Word.dat"]
harness.run(test, files=files)
