"""The main menu in the real window: drawn as tabled, letters taken in either case, other keys
ignored; B shows the help until a key; Q shows the exit screen, a key ends with status 0."""

import harness
from harness import (BROWN, GREEN, LIGHT_CYAN, LIGHT_GREEN, LIGHT_MAGENTA, LIGHT_RED, WHITE,
                     YELLOW, check)  # fmt: skip

BANNER = (
    " ▒▒▄ ▒▒▄  ▒▒▒▒▒▒▄  ▒▒▒▄▄ ▒▒▄  ▒▒▒▒▒▒▄  ▒▒▒▄▄▒▒▒▄  ▒▒▒▒▒▒▄  ▒▒▒▄▄ ▒▒▄ ",
    " ▒▒█ ▒▒█  ▒▒█▀▒▒█  ▒▒█▒▒█▒▒█  ▒▒█▀▀▀▀  ▒▒█▒▒█▒▒█  ▒▒█▀▒▒█  ▒▒█▒▒█▒▒█ ",
    " ▒▒▒▒▒▒█  ▒▒▒▒▒▒█  ▒▒█ ▀▒▒▒█  ▒▒█▒▒▒▄  ▒▒█ ▀▀▒▒█  ▒▒▒▒▒▒█  ▒▒█ ▀▒▒▒█ ",
    " ▒▒█▀▒▒█  ▒▒█ ▒▒█  ▒▒█   ▒▒█  ▒▒█ ▒▒█  ▒▒█   ▒▒█  ▒▒█ ▒▒█  ▒▒█   ▒▒█ ",
    " ▒▒█ ▒▒█  ▒▒█ ▒▒█  ▒▒█   ▒▒█  ▒▒▒▒▒▒█  ▒▒█   ▒▒█  ▒▒█ ▒▒█  ▒▒█   ▒▒█ ",
    "  ▀▀  ▀▀   ▀▀  ▀▀   ▀▀    ▀▀   ▀▀▀▀▀▀   ▀▀    ▀▀   ▀▀  ▀▀   ▀▀    ▀▀ ",
)

# (row, column, colour, text)
MENU_ITEMS = (
    (27, 65, WHITE, "Version 1.0"),
    (12, 6, WHITE, "Select an option"),
    (13, 8, WHITE, "│"),
    (14, 8, WHITE, "│"),
    (15, 8, YELLOW, "*"),
    (16, 7, LIGHT_CYAN, "(A) Intro screens"),
    (17, 7, LIGHT_GREEN, "(B) Help"),
    (18, 7, WHITE, "(C) Basic Play"),
    (19, 7, LIGHT_MAGENTA, "(D) Advanced Play"),
    (20, 7, GREEN, "(E) Misc Play"),
    (21, 7, BROWN, "(F) Add Misc Words (You build!)"),
    (22, 7, LIGHT_RED, "(Q)uit, BYE!"),
    (24, 6, YELLOW, "Enter a letter:"),
)

HELP_LINES = {
    3: "(A)= INTRO SCREENS replay back the same screens as when 1rst started",
    6: "(B)= HELP is this HELP menu of course.",
    8: "(C)= BASIC PLAY game.  A total of 10 wrong chances are given",
    11: "(D)= ADVANCED PLAY game.  A total of 7 wrong chances are given",
    15: "(E)= MISC PLAY game. This is the game that you challenge the words",
    19: "(F)= ADD MISC WORDS. Add any kind of words for whatever  category you",
    25: "wrong guesses allowed here. The registered version has level options.",
}


def centred_column(length):
    """Column 41 - length / 2, a half going to the even neighbour (Python's round)."""
    return round(41 - length / 2)


def problems_of_menu(screen):
    found = []
    frame = [(1, c) for c in range(1, 81)] + [(29, c) for c in range(1, 81)]
    frame += [(r, c) for r in range(2, 29) for c in (1, 80)]
    if any(screen.char(r, c) != "▒" or screen.color(r, c) != LIGHT_MAGENTA for r, c in frame):
        found.append("the frame is not all light magenta ▒")
    for i, line in enumerate(BANNER):
        if screen.text(3 + i, 6, len(line)) != line or screen.colors(3 + i, 6, 69) != {LIGHT_RED}:
            found.append(f"banner row {3 + i} reads {screen.text(3 + i, 6, len(line))!r}")
    notice = screen.text(9, 2, 78).strip()
    start = screen.text(9, 2, 78).index(notice[0]) + 2 if notice else 0
    if not notice or start != centred_column(len(notice)):
        found.append(f"notice line {notice!r} on row 9 is not centred (column {start})")
    elif screen.colors(9, start, len(notice)) != {LIGHT_RED}:
        found.append("notice line is not light red")
    for row, column, colour, text in MENU_ITEMS:
        shown = screen.text(row, column, len(text))
        if shown != text or screen.colors(row, column, len(text)) != {colour}:
            found.append(f"row {row}, column {column}: {shown!r} instead of {text!r}")
    return found


def test(game):
    menu = game.through_intro("Ann")
    check(not problems_of_menu(menu), "menu: " + "; ".join(problems_of_menu(menu)))

    # A digit, a blank, Enter, Escape and a function key leave the menu as it is; the lower
    # case b typed after them is the first key the menu takes.
    game.type("7")
    game.key("space", "Return", "Escape", "F1", "Down")
    check(game.screen() == menu, "a key outside the menu's letters changed the screen")
    game.type("b")
    help_screen = game.wait_text(27, 50, "Press any key ...", WHITE)
    for row, line in HELP_LINES.items():
        check(help_screen.text(row, 4, len(line)) == line, f"help row {row}")
        check(help_screen.colors(row, 4, len(line)) == {YELLOW}, f"help row {row} colour")
    check(help_screen.row(1) == "▒" * 80 and help_screen.color(1, 1) == LIGHT_GREEN, "help frame")

    game.key("F1")  # a key with no character of its own ends the help too
    menu = game.wait_text(24, 6, "Enter a letter:", YELLOW)
    check(not problems_of_menu(menu), "menu after help: " + "; ".join(problems_of_menu(menu)))
    check(menu.text(27, 25, 31).strip() == "", "the title words are gone after the help")

    game.type("q")
    exit_screen = game.wait_text(26, 5, "Press any key to exit ", WHITE)
    check(exit_screen.text(26, 28, 3) == "Ann" and exit_screen.color(26, 28) == LIGHT_RED,
          "the player's name on the exit screen")  # fmt: skip
    check(exit_screen.text(5, 10, 10) == " ▒▒▒▒▒▒▄  " and exit_screen.color(5, 11) == YELLOW,
          "the farewell banner")  # fmt: skip
    check(exit_screen.row(21) == "▒" * 80 and exit_screen.colors(21, 1, 80) == {GREEN}, "wall")
    check(exit_screen.row(22) == "▒" * 80 and exit_screen.colors(22, 1, 80) == {LIGHT_GREEN},
          "wall")  # fmt: skip
    game.key("x")
    check(game.wait_exit() == 0, f"exit status {game.proc.returncode}, expected 0")


harness.run(test)
