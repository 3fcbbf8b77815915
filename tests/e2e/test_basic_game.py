"""A Basic game played in the real window with a one-word list: a refused key, a miss that
draws the post, letters revealed in all their places and struck from the board, the win with
its totals and box, a second game after Y, and N back to the menu."""

import harness
from harness import BLACK, BROWN, LIGHT_CYAN, LIGHT_RED, WHITE, YELLOW, check

BOARD = "B C D F G H J K L M N P Q R S T V W X Z"


def wait_for_new_game(game):
    screen = game.wait_text(27, 5, "Wrong Guesses Left: 10 ", WHITE)
    check(screen.text(3, 3, 10) == "Basic Game", "the title")
    check(screen.text(3, 40, 3) == "Ann" and screen.color(3, 40) == LIGHT_RED, "the name")
    check(screen.text(10, 30, len(BOARD)) == BOARD, "the consonants")
    check(screen.text(12, 30, 11) == "A E I O U Y", "the vowels")
    check(screen.text(12, 43, 12) == "<---- Vowels" and screen.color(12, 43) == LIGHT_CYAN,
          "the vowels' label")  # fmt: skip
    check(screen.text(22, 44, 14) == " ─ ─ ─ ─ ─ ─  ", "six bars from column 45")
    check(screen.pixel(60, 340) == BROWN and screen.pixel(31, 200) == BLACK,
          "the platform stands, the post does not yet")  # fmt: skip
    return screen


def test(game):
    game.through_intro("Ann")
    game.type("C")
    wait_for_new_game(game)

    game.type("5")
    game.wait_text(15, 30, "You already picked that Ann", WHITE)

    game.type("z")
    screen = game.wait_for(
        lambda s: s.text(26, 40, 1) == "Z" and s.pixel(31, 200) == BROWN, "the miss and the post"
    )
    check(screen.text(15, 30, 46).strip() == "", "the message row is cleared")
    check(screen.color(26, 40) == LIGHT_RED, "the used letter in light red")
    check(screen.text(25, 27, 13) == "Letters Used:" and screen.color(25, 27) == YELLOW, "heading")
    check(screen.text(27, 5, 23) == "Wrong Guesses Left: 9  ", "the counter after one miss")
    check(screen.text(10, 66, 3) == "X  ", "z is struck from the board")

    game.type("a")
    screen = game.wait_text(21, 47, "A")
    check(screen.text(21, 45, 11) == "  A   A   A", "a in all three places")
    check(screen.colors(21, 45, 11) == {WHITE}, "revealed letters in white")
    check(screen.text(12, 30, 3) == "  E", "a is struck from the board")
    check(screen.text(26, 40, 3) == "Z A", "a is listed too, since some places did not match")

    game.type("n")
    screen = game.wait_text(21, 45, "  A N A N A")
    check(screen.text(10, 48, 5) == "M   P", "n is struck from the board")
    game.type("b")
    screen = game.wait_text(11, 32, "G A M E   O V E R", WHITE)
    check(screen.text(21, 45, 11) == "B A N A N A", "the whole word above its bars")
    check(screen.text(10, 24, 33) == "█" + "▀" * 31 + "█" and screen.color(10, 24) == YELLOW,
          "the box's top")  # fmt: skip
    check(screen.text(14, 24, 33) == "█" + "▄" * 31 + "█", "the box's bottom")
    check(screen.text(13, 32, 19) == "Play Again?   (Y/N)" and screen.color(13, 32) == LIGHT_RED,
          "the question")  # fmt: skip
    for row, text in ((6, "Games Played:  1 "), (7, "Lost: 0 "), (8, "Won: 1 ")):
        check(screen.text(row, 34, len(text)) == text, f"row {row} reads {screen.text(row, 34, 17)!r}")
        check(screen.colors(row, 34, len(text)) == {LIGHT_CYAN}, f"row {row} in light cyan")
    check(screen.pixel(31, 200) == BROWN and screen.pixel(117, 123) == BLACK,
          "only the post was drawn")  # fmt: skip

    game.key("Return")
    game.type("y")
    wait_for_new_game(game)
    game.type("ban")
    screen = game.wait_text(11, 32, "G A M E   O V E R")
    check(screen.text(6, 34, 17) == "Games Played:  2 ", "two games played")
    check(screen.text(8, 34, 7) == "Won: 2 ", "two games won")

    game.type("N")
    game.wait_text(24, 6, "Enter a letter:", YELLOW)


harness.run(test, files={"Word.dat": harness.records("banana")})
