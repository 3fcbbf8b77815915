"""Alt+Enter switches full screen on and off, and in every mode the picture stays whole and
centred in the window, even with no window manager (as here), where SDL's idea of the
window's size changes and the window does not."""

import harness
from harness import check

PROMPT = "Enter name and press <ENTER>: "
TYPED_AT = 20 + len(PROMPT)  # the column of the first typed character


def same_but_the_name(screen, before, name):
    """Checks the screen against the one before the name was typed: every pixel alike except
    the cells of the name row, which reads the prompt and the name."""
    row_top, row_bottom = 25 * harness.CELL_H, 26 * harness.CELL_H
    for y in range(harness.HEIGHT):
        if row_top <= y < row_bottom:
            continue
        line = slice(y * harness.WIDTH, (y + 1) * harness.WIDTH)
        check(screen.pixels[line] == before.pixels[line], f"pixel row {y} changed")
    shown = screen.text(26, 20, len(PROMPT) + len(name))
    check(shown == PROMPT + name, f"the name row reads {shown!r}")


def test(game):
    before = game.wait_text(26, 20, PROMPT)
    name = ""
    # On, off, and on again: the picture must be right after each switch.
    for letter in "ABC":
        game.key("alt+Return")
        # Keys are taken in order: once the letter shows, the switch before it is done.
        game.type(letter)
        name += letter
        screen = game.wait_text(26, TYPED_AT, name)
        same_but_the_name(screen, before, name)


harness.run(test)
