"""A word added with F is on the disk as soon as "More (Y/N)? " shows: the program killed
right then still leaves it in MISC.dat, after the words that were there before."""

import os
import signal

import harness


def test(game):
    game.through_intro("Ann")
    game.type("f")
    game.wait_text(3, 34, "Add Misc Words", harness.LIGHT_RED)
    game.wait_text(7, 1, "Enter word? ", harness.YELLOW)
    game.type("kiwi")
    game.key("Return")
    game.wait_text(8, 1, "More (Y/N)? ", harness.YELLOW)
    os.killpg(game.proc.pid, signal.SIGKILL)
    game.proc.wait()
    harness.check(game.proc.returncode == -signal.SIGKILL, "the program was not killed")
    contents = game.read_file("MISC.dat")
    harness.check(
        contents == harness.records("apple", "pear", "kiwi"),
        f"MISC.dat holds {contents!r}",
    )


harness.run(test, files={"MISC.dat": harness.records("apple", "pear")})
