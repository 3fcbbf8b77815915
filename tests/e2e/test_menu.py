"""The main menu in the real window: drawn as its dump (tests/screens/menu.txt) shows it,
letters taken in either case, other keys ignored; B shows the help until a key; Q shows the
exit screen, a key ends with status 0."""

import harness
from harness import YELLOW, check, check_dump


def test(game):
    menu = game.through_intro("Ann")
    # Row 27 holds the title words of the intro too (test_intro.py checks them).
    check_dump(menu, "menu", skip_rows=(27,))

    # A digit, a blank, Enter, Escape and a function key leave the menu as it is; the lower
    # case b typed after them is the first key the menu takes.
    game.type("7")
    game.key("space", "Return", "Escape", "F1", "Down")
    check(game.screen() == menu, "a key outside the menu's letters changed the screen")
    game.type("b")
    help_screen = game.wait_text(27, 50, "Press any key ...")
    check_dump(help_screen, "help")

    game.key("F1")  # a key with no character of its own ends the help too
    menu = game.wait_text(24, 6, "Enter a letter:", YELLOW)
    # The title words are gone after the help: the whole menu is its dump.
    check_dump(menu, "menu")

    game.type("q")
    exit_screen = game.wait_text(26, 5, "Press any key to exit ")
    # The runner goes along the wall on rows 19 and 20 all the while.
    check_dump(exit_screen, "exit", skip_rows=(19, 20))
    game.key("x")
    check(game.wait_exit() == 0, f"exit status {game.proc.returncode}, expected 0")


harness.run(test)
