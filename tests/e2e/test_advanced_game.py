"""An Advanced game lost in the real window: the gallows stands from the start, a hit draws
nothing, each miss adds a piece of the figure, the sixth the dead eyes and the warning, the
seventh loses and shows the word, the totals and the box."""

import harness
from harness import BLACK, BROWN, LIGHT_BLUE, LIGHT_GREEN, LIGHT_RED, WHITE, YELLOW, check

HEAD, BODY, LEFT_HAND, RIGHT_HAND, TROUSERS = (117, 123), (130, 170), (111, 182), (152, 182), (126, 200)  # fmt: skip


def counter(left):
    return f"Wrong Guesses Left: {left} "


def test(game):
    game.through_intro("Ann")
    game.type("d")
    screen = game.wait_text(27, 5, counter(7), WHITE)
    check(screen.text(3, 3, 13) == "Advanced Game", "the title")
    for x, y in ((31, 200), (80, 99), (45, 115)):
        check(screen.pixel(x, y) == BROWN, f"the gallows at {(x, y)}")
    check(screen.char(7, 17) == "¿" and screen.color(7, 17) == WHITE, "the hook")
    check(screen.pixel(*HEAD) == BLACK, "no head yet")

    game.type("a")
    screen = game.wait_for(lambda s: s.pixel(*HEAD) == WHITE, "the head after the first miss")
    check(screen.text(27, 5, 22) == counter(6), "the counter after one miss")
    check(screen.pixel(*BODY) == BLACK, "no body yet")

    game.type("h")
    screen = game.wait_text(21, 47, "H     H", WHITE)
    check(screen.pixel(*BODY) == BLACK and screen.text(27, 5, 22) == counter(6), "a hit draws nothing")

    game.type("cdfgi")
    screen = game.wait_text(18, 6, "Your'e about DEAD!", LIGHT_RED)
    check(screen.text(27, 5, 22) == counter(1), "one guess left")
    for point, colour in ((HEAD, WHITE), (BODY, LIGHT_GREEN), (LEFT_HAND, LIGHT_RED),
                          (RIGHT_HAND, LIGHT_RED), (TROUSERS, LIGHT_BLUE), ((131, 182), WHITE),
                          ((126, 230), BROWN), ((126, 120), LIGHT_RED), ((135, 120), LIGHT_RED),
                          ((131, 152), BLACK)):  # fmt: skip
        check(screen.pixel(*point) == colour, f"pixel {point} is {screen.pixel(*point)}")

    game.type("k")
    screen = game.wait_text(11, 32, "G A M E   O V E R", WHITE)
    check(screen.text(18, 32, 30) == "The word was:  RHYTHM         ", "the word shown")
    check(screen.colors(18, 32, 30) == {WHITE}, "the word in white")
    check(screen.text(27, 5, 22) == counter(0), "no guesses left")
    check(screen.text(26, 40, 15) == "A H C D F G I K", "the used letters")
    for row, text in ((6, "Games Played:  1 "), (7, "Lost: 1 "), (8, "Won: 0 ")):
        check(screen.text(row, 34, len(text)) == text, f"row {row} reads {screen.text(row, 34, 17)!r}")
    check(screen.color(10, 24) == YELLOW, "the box in yellow")

    game.type("n")
    game.wait_text(24, 6, "Enter a letter:", YELLOW)


harness.run(test, files={"ADVWORD.DAT": harness.records("rhythm")})
