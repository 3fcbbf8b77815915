"""The game installed as a desktop game: `cmake --install` into a fresh prefix gives a menu
entry and metainfo that validate and an icon at every size; the installed command plays in
the player's own folder under the XDG data home, seeds it with the supplied files only where
they are missing, and starts from anywhere with a fresh HOME; the word tool lies beside it.
Usage: check_install.py BUILD_DIR
"""

import configparser
import os
import signal
import struct
import subprocess
import sys
import tempfile

import harness
from harness import check

ICON_SIZES = (16, 32, 48, 64, 128, 256)
SUPPLIED = ("Word.dat", "ADVWORD.DAT", "README.TXT")

if len(sys.argv) != 2:
    sys.exit(f"usage: {sys.argv[0]} BUILD_DIR")
build = os.path.abspath(sys.argv[1])


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, content):
    with open(path, "wb") as f:
        f.write(content)


def png_size(path):
    data = read(path)
    check(data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR", f"{path} is a PNG")
    return struct.unpack(">II", data[16:24])


def validate(prefix):
    """The menu entry and the metainfo pass their validators; the entry's command and icon
    are installed. Returns the entry."""
    share = os.path.join(prefix, "share")
    (entry_name,) = os.listdir(os.path.join(share, "applications"))
    entry_path = os.path.join(share, "applications", entry_name)
    (metainfo,) = os.listdir(os.path.join(share, "metainfo"))
    app_id = entry_name.removesuffix(".desktop")
    check(metainfo == app_id + ".metainfo.xml", f"metainfo {metainfo} for {entry_name}")
    for command in (["desktop-file-validate", entry_path],
                    ["appstreamcli", "validate", "--no-net", "--pedantic",
                     os.path.join(share, "metainfo", metainfo)]):  # fmt: skip
        done = subprocess.run(command, capture_output=True, text=True)
        check(done.returncode == 0 and "W:" not in done.stdout and "E:" not in done.stdout,
              f"{command[0]}: {done.stdout}{done.stderr}")  # fmt: skip
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(entry_path, encoding="utf-8")
    entry = parser["Desktop Entry"]
    check(os.access(os.path.join(prefix, "bin", entry["Exec"]), os.X_OK),
          f"Exec={entry['Exec']} is installed in bin/")  # fmt: skip
    for size in ICON_SIZES:
        icon = os.path.join(share, "icons", "hicolor", f"{size}x{size}", "apps",
                            entry["Icon"] + ".png")  # fmt: skip
        check(png_size(icon) == (size, size), f"the {size} px icon is {size} x {size}")
    return entry


def launch_without_display(launcher, cwd, env):
    """Runs the installed command where no display can be opened, so that the program ends
    at once; the launcher has set up the play folder by then."""
    env = {k: v for k, v in env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    return subprocess.run([launcher], cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=60)  # fmt: skip


def check_launcher_cases(launcher, supplied, work):
    """Where the launcher plays, and what it refuses, without a display."""
    cwd = os.path.join(work, "elsewhere")
    os.mkdir(cwd)
    base = {"PATH": os.environ["PATH"], "SDL_AUDIODRIVER": "dummy"}

    # An XDG_DATA_HOME that is empty or relative is ignored, as the XDG base directory rules say.
    for value in ("", "data"):
        home = os.path.join(work, f"home {value!r}")
        done = launch_without_display(launcher, cwd, dict(base, HOME=home, XDG_DATA_HOME=value))
        check(os.path.exists(os.path.join(home, ".local", "share", "hangman", "Word.dat")),
              f"XDG_DATA_HOME={value!r} falls back to ~/.local/share: {done.stderr}")  # fmt: skip
        check(os.listdir(cwd) == [], "nothing is made in the working directory")

    # An absolute one is used, spaces and all.
    data_home = os.path.join(work, "my data")
    launch_without_display(launcher, cwd, dict(base, HOME=home, XDG_DATA_HOME=data_home))
    check(os.path.exists(os.path.join(data_home, "hangman", "ADVWORD.DAT")),
          "the play folder lies in XDG_DATA_HOME")  # fmt: skip

    # No HOME and no XDG_DATA_HOME: nowhere to play, said plainly.
    done = launch_without_display(launcher, cwd, base)
    check(done.returncode != 0 and "HOME" in done.stderr, f"no HOME: {done.stderr!r}")

    # A play folder that is a link into the supplied files is refused, so that nothing is
    # ever written there, even by root.
    linked_home = os.path.join(work, "linked home")
    os.makedirs(os.path.join(linked_home, ".local", "share"))
    os.symlink(supplied, os.path.join(linked_home, ".local", "share", "hangman"))
    before = sorted(os.listdir(supplied))
    done = launch_without_display(launcher, cwd, dict(base, HOME=linked_home))
    check(done.returncode != 0 and "play folder" in done.stderr, f"link: {done.stderr!r}")
    check(sorted(os.listdir(supplied)) == before, "the supplied folder is left as it was")

    # A link the player put in place of a word file is the player's: never followed.
    link_home = os.path.join(work, "link home")
    play = os.path.join(link_home, ".local", "share", "hangman")
    os.makedirs(play)
    os.symlink(os.path.join(work, "nowhere"), os.path.join(play, "Word.dat"))
    launch_without_display(launcher, cwd, dict(base, HOME=link_home))
    check(not os.path.exists(os.path.join(work, "nowhere")), "a dangling link is not followed")
    check(os.path.exists(os.path.join(play, "ADVWORD.DAT")), "the other files are seeded")


def wm_class(game):
    done = subprocess.run(["xprop", "-id", game.window, "WM_CLASS"], env=game.env,
                          capture_output=True, text=True, check=True)  # fmt: skip
    return done.stdout.split("=", 1)[1].split(",")[-1].strip().strip('"')


with tempfile.TemporaryDirectory(prefix="hangman-install-") as work:
    prefix = os.path.join(work, "the prefix")
    subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
                   stdout=subprocess.DEVNULL)  # fmt: skip
    entry = validate(prefix)
    launcher = os.path.join(prefix, "bin", entry["Exec"])
    supplied_dir = os.path.join(prefix, "share", "hangman")
    supplied = {n: read(os.path.join(supplied_dir, n))
                for n in SUPPLIED if os.path.exists(os.path.join(supplied_dir, n))}  # fmt: skip
    check("Word.dat" in supplied and "ADVWORD.DAT" in supplied, "the word files are installed")
    check_launcher_cases(launcher, supplied_dir, work)

    home = os.path.join(work, "home of ann")
    play = os.path.join(home, ".local", "share", "hangman")
    env = {"HOME": home, "XDG_DATA_HOME": None}

    def test(game):
        game.wait_text(26, 20, "Enter name and press <ENTER>:")
        for name, content in supplied.items():
            check(read(os.path.join(play, name)) == content, f"{name} is seeded")
        check(wm_class(game) == entry["StartupWMClass"],
              f"the window's class {wm_class(game)!r} is the entry's StartupWMClass")  # fmt: skip
        os.killpg(game.proc.pid, signal.SIGKILL)
        game.proc.wait()

        # The player's words, and a Word.dat of the player's own: a second start keeps both
        # and plays from them.
        write(os.path.join(play, "MISC.dat"), harness.records("kiwi"))
        write(os.path.join(play, "Word.dat"), harness.records("banana"))
        game.start()
        game.through_intro("Ann")
        game.type("c")
        game.wait_text(27, 5, "Wrong Guesses Left: 10 ")
        game.type("ban")
        screen = game.wait_text(11, 32, "G A M E   O V E R")
        check(screen.text(8, 34, 7) == "Won: 1 ", "won with the player's own word")
        check(read(os.path.join(play, "MISC.dat")) == harness.records("kiwi"), "MISC.dat kept")
        check(read(os.path.join(play, "Word.dat")) == harness.records("banana"), "Word.dat kept")

        # The word tool is installed beside the game and reads the player's list.
        listed = subprocess.run([os.path.join(prefix, "bin", "hangman-words"), "list",
                                 os.path.join(play, "MISC.dat")],
                                capture_output=True, text=True, timeout=60)  # fmt: skip
        check(listed.returncode == 0 and listed.stdout == "kiwi\n",
              f"hangman-words lists {listed.stdout!r}: {listed.stderr}")  # fmt: skip

    harness.run(test, files={}, env=env, binary=launcher)
