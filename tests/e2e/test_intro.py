"""The intro typed through in the real window: the name screen, the welcome and notice
screens, the falling title whose five words stay on row 27 under the menu; menu choice A runs
it all again and the new name replaces the old one."""

import harness
from harness import (BLACK, BROWN, GREEN, LIGHT_GREEN, LIGHT_RED, WHITE, YELLOW,
                     check, check_dump)  # fmt: skip

TITLE_WORDS = ((25, "Welcome", 2), (33, "to", 3), (36, "Zemko's", 4), (44, "HANGMAN", 5),
               (52, "Now!", 6))  # fmt: skip


def check_name_screen(screen):
    check(screen.color(26, 20) == WHITE, "the name prompt is white")
    check(screen.text(9, 21, 7) == "<----- " and screen.colors(9, 21, 6) == {LIGHT_RED},
          f"the red arrow reads {screen.text(9, 21, 7)!r}")  # fmt: skip
    check(screen.text(15, 21, 7) == "<------" and screen.colors(15, 21, 7) == {WHITE},
          "the white arrow")  # fmt: skip
    check(screen.text(24, 2, 78) == "^" * 78 and screen.colors(24, 2, 78) == {GREEN}, "ground")
    # The platform ends where the ground row begins; the figure hangs complete.
    for (x, y), colour in {
        (60, 340): BROWN, (60, 367): BROWN, (31, 200): BROWN, (80, 99): BROWN,
        (131, 109): WHITE, (126, 120): LIGHT_RED, (130, 170): LIGHT_GREEN,
        (131, 152): BLACK, (111, 182): LIGHT_RED, (152, 182): LIGHT_RED,
        (126, 200): 9, (126, 230): BROWN,
    }.items():  # fmt: skip
        check(screen.pixel(x, y) == colour, f"pixel {(x, y)} is {screen.pixel(x, y)}")


def through_intro_checked(game, name):
    check_name_screen(game.wait_text(26, 20, "Enter name and press <ENTER>: "))
    game.type(name)
    game.key("Return")

    welcome = game.wait_text(27, 5, "Press any key ...", WHITE)
    check_dump(welcome, "welcome")
    game.key("space")

    notice = game.wait_for(
        lambda s: s.color(1, 1) == YELLOW and s.text(27, 5, 17) == "Press any key ...",
        "the notice screen",
    )
    check_dump(notice, "notice")
    game.key("Return")

    menu = game.wait_text(24, 6, "Enter a letter:", YELLOW)
    check(menu.text(27, 24, 33) == " Welcome to Zemko's HANGMAN Now! ",
          f"row 27 reads {menu.text(27, 24, 33)!r}")  # fmt: skip
    for column, word, colour in TITLE_WORDS:
        check(menu.colors(27, column, len(word)) == {colour}, f"{word!r} in colour {colour}")
    return menu


def test(game):
    through_intro_checked(game, "Ann")
    game.type("A")
    through_intro_checked(game, "Zoe")
    game.type("Q")
    exit_screen = game.wait_text(26, 5, "Press any key to exit  Zoe ")
    check(exit_screen.color(26, 28) == LIGHT_RED, "the new name in light red")
    game.key("Escape")
    check(game.wait_exit() == 0, f"exit status {game.proc.returncode}, expected 0")


harness.run(test)
