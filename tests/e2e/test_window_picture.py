"""The window shows exactly the picture the game drew, typing cursor and all, after keys that
change a cell, move the cursor and its bar back and forth, or put up a whole new screen again
and again (the window repaints only what differs from what it shows). After each key the
window's pixels must come to equal, pixel for pixel, the headless console's picture of the
same keys (frame_dump). At scale 2 (the harness's screen), then at scale 1 (a screen of
800 x 600)."""

import os
import subprocess
import tempfile

import harness
from harness import check

FRAME_DUMP = os.environ.get("HANGMAN_FRAME_DUMP")

# (how xdotool types it, the bytes the headless console takes for it)
STEPS = (
    (None, ""),  # the name screen, the cursor at the prompt
    ("Anne", "Anne"),
    ("BackSpace", "\b"),
    ("BackSpace", "\b"),
    ("n", "n"),
    ("Return", "\r"),
    ("space", " "),
    ("space", " "),  # the menu under the fallen title
    ("b", "b"),  # the help
    ("space", " "),
    ("b", "b"),
    ("space", " "),
    ("f", "f"),  # the word editor's prompt, its cursor on the line
    ("cat", "cat"),
    ("BackSpace", "\b"),
)


def headless_picture(keys):
    with tempfile.TemporaryDirectory() as folder:
        for name, data in harness.supplied_files().items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        out = os.path.join(folder, "picture")
        subprocess.run([FRAME_DUMP, keys, out], cwd=folder, check=True, timeout=60)
        with open(out, "rb") as f:
            return harness.Screen(f.read())


def steps(game):
    keys = ""
    for typed, taken in STEPS:
        if typed in ("BackSpace", "Return", "space"):
            game.key(typed)
        elif typed is not None:
            game.type(typed)
        keys += taken
        wanted = headless_picture(keys)
        game.wait_for(lambda screen: screen == wanted, f"the picture after {keys!r}", timeout=20)


def test(game):
    check(FRAME_DUMP, "HANGMAN_FRAME_DUMP names no frame_dump")
    steps(game)
    harness.run_again(steps, game, screen="800x600")


harness.run(test)
