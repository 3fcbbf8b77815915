"""Words added with menu choice F go to MISC.dat at once, and the Misc game draws them."""

import harness
from harness import LIGHT_RED, YELLOW, check


def test(game):
    game.through_intro("Ann")
    game.type("F")
    screen = game.wait_text(7, 1, "Enter word? ", YELLOW)
    check(screen.text(3, 34, 14) == "Add Misc Words" and screen.color(3, 34) == LIGHT_RED, "heading")
    check(screen.text(5, 1, 22) == "USE LOWER CASE LETTERS", "the lower case rule")

    game.type("kiwi")
    game.key("Return")
    game.wait_text(8, 1, "More (Y/N)? ")
    check(game.read_file("MISC.dat") == harness.records("kiwi"), "kiwi is on disk")
    game.type("y")
    game.key("Return")
    game.wait_text(9, 1, "Enter word? ")
    game.type("wiki")
    game.key("Return")
    game.wait_text(10, 1, "More (Y/N)? ")
    game.type("n")
    game.key("Return")
    game.wait_text(24, 6, "Enter a letter:", YELLOW)
    check(game.read_file("MISC.dat") == harness.records("kiwi", "wiki"), "both words, in order")

    game.type("e")
    screen = game.wait_text(27, 5, "Wrong Guesses Left: 10 ")
    check(screen.text(3, 3, 9) == "Misc Game", "the title")
    check(screen.text(22, 44, 10) == " ─ ─ ─ ─  ", "four bars")
    game.type("kiw")
    screen = game.wait_text(11, 32, "G A M E   O V E R")
    check(screen.text(21, 45, 7) in ("K I W I", "W I K I"), f"word {screen.text(21, 45, 7)!r}")
    check(screen.text(8, 34, 7) == "Won: 1 ", "won")


harness.run(test, files={"Word.dat": harness.records("banana")})
