"""Closing the window ends the program at once with status 2."""

import harness
from harness import check


def test(game):
    game.wait_text(26, 20, "Enter name and press <ENTER>: ")
    game.type("Ann")
    game.close_window()
    status = game.wait_exit()
    check(status == 2, f"exit status {status}, expected 2")


harness.run(test)
