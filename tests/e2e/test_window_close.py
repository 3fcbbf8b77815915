"""Closing the window ends the program at once with status 2, however soon after an event
the close comes: each round starts the program in a fresh X server, presses a key and closes
the window at once, which is when SDL's own wake-up event can reach the X server after the
window is gone."""

import harness
from harness import check

ROUNDS = 30


def close_after_key(game):
    game.wait_text(26, 20, "Enter name and press <ENTER>: ")
    game.key("space")
    game.close_window()
    status = game.wait_exit()
    check(status == 2, f"exit status {status}, expected 2")


def test(game):
    close_after_key(game)
    for _ in range(ROUNDS - 1):
        harness.run_again(close_after_key, game)


harness.run(test)
