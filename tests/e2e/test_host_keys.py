"""The window's own keys never reach the game. PrintScreen saves the picture exactly as the
window shows it, typing cursor and all, as a PNG named by date and time in the play folder;
Ctrl+U turns the sound off and on again. In a game neither changes the screen or costs a
guess. With SDL's disk driver as the sound device, the falling title plays into the file,
and after Ctrl+U only silence."""

import glob
import os
import time

import harness
from harness import WHITE, check

SOUND_FILE = "sound.raw"
DISK_SOUND = {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": SOUND_FILE}
# The disk driver writes a buffer of 1,024 samples of 4 bytes at a time: what the speaker
# rendered just before a key took effect may reach the file a buffer or two later.
MARGIN = 2 * 1024 * 4


def saved_pictures(game):
    return sorted(glob.glob(os.path.join(game.dir, "hangman-*.png")))


def print_screen(game):
    """Presses PrintScreen and returns the picture it saved."""
    before = saved_pictures(game)
    game.key("Print")
    deadline = time.monotonic() + harness.TIMEOUT
    while len(saved_pictures(game)) == len(before):
        check(time.monotonic() < deadline, "no picture saved")
        time.sleep(0.05)
    (new,) = set(saved_pictures(game)) - set(before)
    check(
        len(os.path.basename(new)) == len("hangman-YYYYMMDD-HHMMSS.png")
        and os.path.basename(new)[8:16].isdigit(),
        f"the picture is named {os.path.basename(new)!r}",
    )
    # The name exists as soon as the file is created; the picture is whole once it reads.
    while True:
        try:
            return harness.read_png(new)
        except Exception:
            check(time.monotonic() < deadline, f"{new} never became a whole PNG")
            time.sleep(0.05)


def sound_written(game):
    return os.path.getsize(os.path.join(game.dir, SOUND_FILE))


def falling_title(game, mute, name="Ann"):
    """From the name screen, `name` typed, to the menu; returns the samples (bytes) that the
    falling title wrote, with Ctrl+U pressed first on the notice screen if `mute`."""
    game.wait_text(26, 20, "Enter name and press <ENTER>:")
    if name:
        game.type(name)
    game.key("Return")
    game.wait_text(3, 23, "Welcome to Zemko's Hangman Ver 1.0 !")
    game.key("space")
    notice = game.wait_for(lambda s: s.color(1, 1) == harness.YELLOW, "the notice screen")
    if mute:
        game.key("ctrl+u")
    game.key("space")
    game.wait_for(lambda s: s != notice, "the falling title")
    start = sound_written(game) + MARGIN
    game.wait_text(24, 6, "Enter a letter:", harness.YELLOW)
    end = sound_written(game)
    check(end - start > 48000, f"only {end - start} bytes of sound during the falling title")
    with open(os.path.join(game.dir, SOUND_FILE), "rb") as f:
        return f.read()[start:end]


def muted_title(game):
    samples = falling_title(game, mute=True)
    check(samples.count(0) == len(samples), "sound was written after Ctrl+U")


def test(game):
    # The name screen with its typing cursor: the picture as shown.
    game.wait_text(26, 20, "Enter name and press <ENTER>:")
    game.type("Ann")
    shown = game.wait_text(26, 50, "Ann")
    saved = print_screen(game)
    check(saved == shown, "the saved picture is not the window's")
    check(game.screen() == shown, "PrintScreen changed the screen")

    samples = falling_title(game, mute=False, name="")
    check(samples.count(0) < len(samples), "the falling title wrote only silence")

    # In a game: after a miss, neither key changes the screen; the next miss is the second.
    game.type("c")
    game.wait_text(27, 5, "Wrong Guesses Left: 10 ", WHITE)
    game.type("z")
    after_miss = game.wait_text(27, 5, "Wrong Guesses Left: 9  ", WHITE)
    game.key("ctrl+u", "ctrl+u")
    check(print_screen(game) == after_miss, "the picture saved in the game is not the window's")
    check(game.screen() == after_miss, "a host key changed the game's screen")
    game.type("q")
    game.wait_text(27, 5, "Wrong Guesses Left: 8  ", WHITE)

    harness.run_again(muted_title, game, env=DISK_SOUND)


harness.run(test, files={"Word.dat": harness.records("banana")}, env=DISK_SOUND)
