"""End-to-end harness: the built hangman in a real X server, typed at, its window read back.

Every test script is run as `python3 test_x.py path/to/hangman` and exits 0 when it passes.
It hands a function of one `Game` to `run`, which

  - starts its own Xvfb (24-bit, so colours come back exact) on a free display number,
  - makes a fresh working directory with the test's word files (by default the supplied
    Word.dat and ADVWORD.DAT from data/),
  - starts the program there with DISPLAY set and SDL_AUDIODRIVER=dummy, finds its window,
  - calls the test, fails it when the program's X connection reported an error on its
    standard error, and always kills the program and the X server afterwards; on failure it
    prints the screen as text, the program's output, and saves a PNG of the last screen in
    ./e2e-failures/<test>.png (the directory ctest runs the script in).

`run_again(test, game)` runs another test function the same way on a fresh program in a fresh
X server, for tests that need several starts. `read_png(path)` reads a PNG the program saved
as a `Screen`.

    import harness

    def test(game):
        game.through_intro("Ann")                  # to the main menu
        game.type("c")                             # xdotool types at the window
        screen = game.wait_text(3, 3, "Basic Game")
        assert screen.color(3, 3) == harness.WHITE
        game.key("Escape")                         # xdotool key names

    harness.run(test, files={"Word.dat": harness.records("banana")})

A `Screen` is one capture mapped back to the 640 x 480 picture: `pixel(x, y)` gives the
palette index (or UNKNOWN for a colour outside the palette); `text(row, column, length)`
and `color(row, column)` read the 80 x 30 text cells against the program's own font table
(console/font.inc). Rows and columns count from 1, pixels from 0. `Game.wait_for(predicate)`
polls captures until the predicate holds, and fails with `what` after a generous timeout;
nothing here sleeps for a fixed time to let the program catch up.

Run alone, `python3 harness.py path/to/hangman out.png` types through the intro and saves
the main menu as a PNG.
"""

import ctypes
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import zlib

WIDTH, HEIGHT = 640, 480
COLUMNS, ROWS = 80, 30
CELL_W, CELL_H = 8, 16
TITLE = "Zemko's Hangman"
SCREEN = "1280x1024"  # the X screen: the window shows the picture at scale 2
TIMEOUT = 60.0  # seconds for any one awaited screen; generous for sanitizer builds
RECORD = 15

PALETTE = (
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
)  # fmt: skip
(BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHT_GREY, DARK_GREY, LIGHT_BLUE,
 LIGHT_GREEN, LIGHT_CYAN, LIGHT_RED, LIGHT_MAGENTA, YELLOW, WHITE) = range(16)  # fmt: skip
UNKNOWN = 16  # a pixel whose colour is none of the palette's
_INDEX_OF_RGB = {rgb: i for i, rgb in enumerate(PALETTE)}

HERE = os.path.dirname(os.path.abspath(__file__))
FONT_FILE = os.path.join(HERE, "..", "..", "console", "font.inc")
# The fixed screens as text, which the unit tests keep (support::screenMatchesDump).
SCREENS_DIR = os.path.join(HERE, "..", "screens")


def records(*words):
    """The bytes of a word file holding these words, one 15-byte record each."""
    return b"".join(w.encode("cp437")[:RECORD].ljust(RECORD, b" ") for w in words)


# ---------------------------------------------------------------------------------------
# The font: cell bitmaps back to characters.


def _load_font():
    """Maps a cell's 16 row bytes to its character, from console/font.inc."""
    glyphs = {}
    with open(FONT_FILE, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line.startswith("{0x"):
                continue
            numbers = line.replace("{", " ").replace("}", " ").replace(",", " ").split()
            unicode_char = chr(int(numbers[0], 16))
            rows = bytes(int(n, 16) for n in numbers[1:17])
            code = int(line.rsplit("//", 1)[1])
            # Codes that share a picture (the blanks 0, 32, 255) read as the printable one.
            if rows not in glyphs or 32 <= code < 127:
                glyphs[rows] = " " if code in (0, 255) else unicode_char
    return glyphs


_FONT = None


def font():
    global _FONT
    if _FONT is None:
        _FONT = _load_font()
    return _FONT


# ---------------------------------------------------------------------------------------
# One capture of the window.


class Screen:
    """The 640 x 480 picture of palette indices read back from the window."""

    def __init__(self, pixels):
        self.pixels = pixels  # bytes, WIDTH * HEIGHT palette indices, row by row

    def __eq__(self, other):
        return isinstance(other, Screen) and self.pixels == other.pixels

    def pixel(self, x, y):
        return self.pixels[y * WIDTH + x]

    def _cell(self, row, column):
        """(character or None when no glyph matches, set of colours other than 0)."""
        x0, y0 = (column - 1) * CELL_W, (row - 1) * CELL_H
        bits = bytearray(CELL_H)
        colours = set()
        for dy in range(CELL_H):
            line = self.pixels[(y0 + dy) * WIDTH + x0 : (y0 + dy) * WIDTH + x0 + CELL_W]
            value = 0
            for dx, p in enumerate(line):
                if p != BLACK:
                    value |= 0x80 >> dx
                    colours.add(p)
            bits[dy] = value
        return font().get(bytes(bits)), colours

    def char(self, row, column):
        """The character of a text cell; "?" when the cell is not one glyph in one colour."""
        ch, colours = self._cell(row, column)
        return ch if ch is not None and len(colours) <= 1 else "?"

    def color(self, row, column):
        """The colour of the glyph in a cell; None for a blank cell or a mixed one."""
        _, colours = self._cell(row, column)
        return colours.pop() if len(colours) == 1 else None

    def text(self, row, column, length):
        return "".join(self.char(row, column + i) for i in range(length))

    def row(self, row):
        return self.text(row, 1, COLUMNS)

    def colors(self, row, column, length):
        """The colours of the non-blank cells of a run of cells, as a set."""
        found = {self.color(row, column + i) for i in range(length)}
        found.discard(None)
        return found

    def dump(self):
        return "\n".join(f"{r:2} |{self.row(r)}|" for r in range(1, ROWS + 1))

    def differences(self, name, skip_rows=()):
        """The cells where the screen differs from the dump tests/screens/<name>.txt, in
        words, but for the rows in skip_rows; [] when it shows the same."""
        found = []
        for row, cells in enumerate(screen_dump(name), start=1):
            if row in skip_rows:
                continue
            for column, (want, want_colour) in enumerate(cells, start=1):
                got, got_colour = self.char(row, column), self.color(row, column)
                if (got, got_colour) != (want, want_colour):
                    found.append(f"row {row}, column {column}: {got!r} in {got_colour}, "
                                 f"the dump has {want!r} in {want_colour}")  # fmt: skip
        return found

    def save_png(self, path):
        """Writes the picture as an indexed PNG (palette colours; UNKNOWN as grey)."""
        palette = b"".join(struct.pack(">I", c)[1:] for c in PALETTE) + b"\x80\x80\x80"
        raw = b"".join(
            b"\x00" + self.pixels[y * WIDTH : (y + 1) * WIDTH] for y in range(HEIGHT)
        )

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        png = (
            b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 3, 0, 0, 0))
            + chunk(b"PLTE", palette)
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b"")
        )
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        with open(path, "wb") as f:
            f.write(png)


def screen_dump(name):
    """The dump tests/screens/<name>.txt as rows of (character, colour) cells: 30 rows of 80
    characters, a blank line, and 30 rows of their colours in hexadecimal ("." for a blank
    cell, whose colour is None here as in Screen.color)."""
    with open(os.path.join(SCREENS_DIR, name + ".txt"), encoding="utf-8") as f:
        lines = f.read().split("\n")
    texts, colours = lines[:ROWS], lines[ROWS + 1 : 2 * ROWS + 1]
    return [[(t, None if c == "." else int(c, 16)) for t, c in zip(text, colour)]
            for text, colour in zip(texts, colours)]  # fmt: skip


def read_png(path):
    """The picture of an 8-bit or smaller palette PNG (as the program saves them), as a Screen;
    a palette colour outside the 16 reads as UNKNOWN."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise RuntimeError(f"{path} is no PNG")
    at, chunks, idat = 8, {}, b""
    while at < len(data):
        (length,) = struct.unpack(">I", data[at : at + 4])
        kind, body = data[at + 4 : at + 8], data[at + 8 : at + 8 + length]
        idat += body if kind == b"IDAT" else b""
        chunks.setdefault(kind, body)
        at += 12 + length
    width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    if colour_type != 3 or interlace != 0 or (width, height) != (WIDTH, HEIGHT):
        raise RuntimeError(f"{path}: {width} x {height}, colour type {colour_type}")
    plte = chunks[b"PLTE"]
    index_of = [_INDEX_OF_RGB.get(int.from_bytes(plte[i : i + 3], "big"), UNKNOWN)
                for i in range(0, len(plte), 3)]  # fmt: skip
    raw = zlib.decompress(idat)
    stride = (width * depth + 7) // 8
    step = max(1, depth // 8)  # bytes a pixel for the filters
    previous, out = bytearray(stride), bytearray()
    for y in range(height):
        row_start = y * (stride + 1)
        kind, line = raw[row_start], bytearray(raw[row_start + 1 : row_start + 1 + stride])
        for x in range(stride):
            left = line[x - step] if x >= step else 0
            up, corner = previous[x], previous[x - step] if x >= step else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                nearest = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[x] = (line[x] + nearest) & 0xFF
        per_byte = 8 // depth
        for x in range(width):
            byte = line[x // per_byte]
            shift = 8 - depth * (x % per_byte + 1)
            out.append(index_of[(byte >> shift) & ((1 << depth) - 1)])
        previous = line
    return Screen(bytes(out))


def parse_xwd(data):
    """Reads an xwd dump (ZPixmap, 24 or 32 bits per pixel) into the logical picture.

    The picture is shown scaled by the largest whole factor that fits the window and centred
    between black bars; each logical pixel is read at the middle of its square."""
    header = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format, depth = header[:4]
    byte_order, bpp, bytes_per_line = header[7], header[11], header[12]
    masks, ncolors = header[14:17], header[19]
    width, height = header[20:22]  # the window's; the image may be clipped to the screen
    window_x, window_y = (struct.unpack(">i", struct.pack(">I", v))[0] for v in header[22:24])
    if pixmap_format != 2 or bpp not in (24, 32) or depth < 24:
        raise RuntimeError(f"xwd image of format {pixmap_format}, depth {depth}, {bpp} bpp")
    scale = min(width // WIDTH, height // HEIGHT)
    if scale < 1:
        raise RuntimeError(f"window of {width} x {height} is smaller than the picture")
    left = (width - WIDTH * scale) // 2 + scale // 2 - max(0, -window_x)
    top = (height - HEIGHT * scale) // 2 + scale // 2 - max(0, -window_y)
    last_x, last_y = left + (WIDTH - 1) * scale, top + (HEIGHT - 1) * scale
    if min(left, top) < 0 or last_x >= header[4] or last_y >= header[5]:
        raise RuntimeError("the picture lies partly outside the screen")
    size = bpp // 8
    offsets = []
    for mask in masks:  # red, green, blue: which byte of a pixel holds each
        shift = (mask & -mask).bit_length() - 1
        offsets.append(shift // 8 if byte_order == 0 else size - 1 - shift // 8)
    start = header_size + 12 * ncolors
    step = size * scale
    out = bytearray()
    for y in range(HEIGHT):
        line = start + (top + y * scale) * bytes_per_line + left * size
        end = line + step * WIDTH
        r, g, b = (data[line + o : end : step] for o in offsets)
        out += bytes(
            _INDEX_OF_RGB.get((rr << 16) | (gg << 8) | bb, UNKNOWN) for rr, gg, bb in zip(r, g, b)
        )
    return Screen(bytes(out))


# ---------------------------------------------------------------------------------------
# Processes: the X server and the program, never outliving the test.

_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def _prepare_child():
    """The child dies with its parent, and takes SIGINT and SIGHUP as from a terminal even
    when the tests run in a script's background job or under nohup, which ignore them."""
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    signal.signal(signal.SIGHUP, signal.SIG_DFL)


def _kill(proc):
    if proc is not None and proc.poll() is None:
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        proc.wait()


class Xvfb:
    """An X server of its own on the first free display number, with a screen of `size`."""

    def __init__(self, size):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", size + "x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True, preexec_fn=_prepare_child,
        )  # fmt: skip
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            piece = os.read(read_end, 16)
            if not piece:
                os.close(read_end)
                raise RuntimeError("Xvfb did not start")
            number += piece
        os.close(read_end)
        self.display = ":" + number.decode().strip()

    def stop(self):
        """Ends the server, letting it remove its lock file and socket when it can."""
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            _kill(self.proc)


class Game:
    """The program running in its own X server and working directory."""

    def __init__(self, binary, files, env=None, screen=SCREEN):
        self.binary = os.path.abspath(binary)
        self.files, self.extra_env, self.screen_size = files, env, screen
        self.dir = tempfile.mkdtemp(prefix="hangman-e2e-")
        self.proc = None
        self.window = None
        self.last_screen = None
        self.xvfb = None
        for name, content in files.items():
            with open(os.path.join(self.dir, name), "wb") as f:
                f.write(content)
        self.xvfb = Xvfb(screen)
        self.env = dict(os.environ, DISPLAY=self.xvfb.display, SDL_AUDIODRIVER="dummy")
        self.env.pop("SDL_VIDEODRIVER", None)
        for name, value in (env or {}).items():  # None takes a variable away
            if value is None:
                self.env.pop(name, None)
            else:
                self.env[name] = value

    # -- the program ----------------------------------------------------------------------

    def start(self):
        self.stdout = open(os.path.join(self.dir, "stdout.txt"), "wb")
        self.stderr = open(os.path.join(self.dir, "stderr.txt"), "wb")
        self.proc = subprocess.Popen(
            [self.binary], cwd=self.dir, env=self.env, stdin=subprocess.DEVNULL,
            stdout=self.stdout, stderr=self.stderr, start_new_session=True,
            preexec_fn=_prepare_child,
        )  # fmt: skip
        self.window = self._find_window()
        self._xdotool("windowfocus", "--sync", self.window)

    def _find_window(self):
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            self._check_running()
            found = subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--name", f"^{TITLE}$"],
                env=self.env, capture_output=True, text=True,
            ).stdout.split()  # fmt: skip
            if found:
                return found[0]
            time.sleep(0.1)
        raise AssertionError(f"no window titled {TITLE!r} within {TIMEOUT} s")

    def _check_running(self):
        if self.proc.poll() is not None:
            raise AssertionError(f"the program ended with status {self.proc.returncode}")

    def wait_exit(self, timeout=TIMEOUT):
        """The program's exit status, once it ends by itself."""
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program still runs after {timeout} s") from None

    def output(self):
        """What the program wrote on stdout and stderr so far."""
        texts = []
        for f in (self.stdout, self.stderr):
            f.flush()
            with open(f.name, "rb") as r:
                texts.append(r.read().decode("utf-8", "replace"))
        return texts

    def check_no_x_error(self):
        """Fails when Xlib reported an error of the program's on its standard error."""
        err = self.output()[1]
        if "X Error of failed request" in err:
            raise AssertionError("the program's X connection reported an error:\n" + err)

    def read_file(self, name):
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read()

    def stop(self):
        _kill(self.proc)
        if self.xvfb is not None:
            self.xvfb.stop()
        shutil.rmtree(self.dir, ignore_errors=True)

    # -- keys -----------------------------------------------------------------------------

    def _xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True)

    def type(self, text):
        """Types the characters of `text` (letters, digits, punctuation) at the window."""
        self._check_running()
        self._xdotool("windowfocus", "--sync", self.window, "type", "--delay", "30", text)

    def key(self, *names):
        """Presses keys by their X names: "Return", "Escape", "F1", "BackSpace", "space"."""
        self._check_running()
        self._xdotool("windowfocus", "--sync", self.window, "key", "--delay", "30", *names)

    def close_window(self):
        """Asks the window to close, as a window manager's close button does."""
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                   ctypes.c_long, ctypes.c_void_p]  # fmt: skip
        x11.XFlush.argtypes = x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                        ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                        ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]  # fmt: skip

        class Event(ctypes.Union):
            _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

        display = x11.XOpenDisplay(self.xvfb.display.encode())
        if not display:
            raise RuntimeError("cannot open the X display")
        event = Event()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = int(self.window)
        event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        x11.XSendEvent(display, int(self.window), 0, 0, ctypes.byref(event))
        x11.XFlush(display)
        x11.XCloseDisplay(display)

    # -- the screen -----------------------------------------------------------------------

    def screen(self):
        """A capture of the window now."""
        dump = subprocess.run(
            ["xwd", "-id", self.window, "-silent"], env=self.env, capture_output=True
        )
        if dump.returncode != 0:
            self._check_running()
            raise RuntimeError("xwd failed: " + dump.stderr.decode("utf-8", "replace"))
        self.last_screen = parse_xwd(dump.stdout)
        return self.last_screen

    def wait_for(self, predicate, what, timeout=TIMEOUT):
        """Polls the window until predicate(screen) holds; returns that screen."""
        deadline = time.monotonic() + timeout
        while True:
            self._check_running()
            screen = self.screen()
            if predicate(screen):
                return screen
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out after {timeout} s waiting for {what}")
            time.sleep(0.05)

    def wait_text(self, row, column, text, color=None, timeout=TIMEOUT):
        """Waits until `text` stands at (row, column), in `color` if given."""

        def shown(screen):
            return screen.text(row, column, len(text)) == text and (
                color is None or screen.colors(row, column, len(text)) == {color}
            )

        return self.wait_for(shown, f"{text!r} at row {row}, column {column}", timeout)

    # -- ways through the program ---------------------------------------------------------

    def through_intro(self, name):
        """From the name screen to the main menu: the name, a key for the welcome screen, a
        key for the notice screen, then the falling title. Returns the menu screen."""
        self.wait_text(26, 20, "Enter name and press <ENTER>:")
        self.type(name)
        self.key("Return")
        self.wait_text(27, 5, "Press any key ...")
        self.wait_text(3, 23, "Welcome to Zemko's Hangman Ver 1.0 !")
        self.key("space")
        self.wait_for(
            lambda s: s.color(1, 1) == YELLOW and s.text(27, 5, 17) == "Press any key ...",
            "the notice screen",
        )
        self.key("space")
        return self.wait_text(24, 6, "Enter a letter:", YELLOW)

    def save_failure(self, test_name):
        if self.last_screen is None:
            return None
        path = os.path.join(os.getcwd(), "e2e-failures", test_name + ".png")
        self.last_screen.save_png(path)
        return path


def check(condition, message):
    """An assertion that stays on under python3 -O."""
    if not condition:
        raise AssertionError(message)


def check_dump(screen, name, skip_rows=()):
    """Fails the test where the screen differs from the dump tests/screens/<name>.txt."""
    found = screen.differences(name, skip_rows)
    check(not found, f"{name}: " + "; ".join(found[:12]) + (" ..." if len(found) > 12 else ""))


def supplied_files():
    """The supplied word files, from the repository's data/."""
    files = {}
    for name in ("Word.dat", "ADVWORD.DAT"):
        with open(os.path.join(HERE, "..", "..", "data", name), "rb") as f:
            files[name] = f.read()
    return files


def run_again(test, like, env=None, screen=None):
    """Runs test(game) once more on a fresh program in a fresh X server, started as the game
    `like` was (with `env` in place of its environment's additions and an X screen of size
    `screen`, if given); a failure carries the program's output."""
    game = Game(like.binary, like.files, like.extra_env if env is None else env,
                like.screen_size if screen is None else screen)
    try:
        game.start()
        test(game)
        game.check_no_x_error()
    except Exception as error:
        out, err = game.output() if game.proc is not None else ("", "")
        raise AssertionError(f"{error}\nProgram stdout:\n{out}\nProgram stderr:\n{err}") from error
    finally:
        game.stop()


def run(test, files=None, env=None, binary=None):
    """Runs test(game) on the program named by argv[1] and exits 0 when it passes."""
    if binary is None:
        if len(sys.argv) != 2:
            sys.exit(f"usage: {sys.argv[0]} path/to/hangman")
        binary = sys.argv[1]
    test_name = os.path.splitext(os.path.basename(sys.argv[0]))[0]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(f"{test_name}: terminated"))
    game = None
    try:
        game = Game(binary, supplied_files() if files is None else files, env)
        game.start()
        test(game)
        game.check_no_x_error()
    except Exception:
        traceback.print_exc()
        if game is not None:
            if game.last_screen is not None:
                print("Last screen:\n" + game.last_screen.dump(), file=sys.stderr)
                print("Saved " + game.save_failure(test_name), file=sys.stderr)
            if game.proc is not None:
                out, err = game.output()
                print(f"Program stdout:\n{out}\nProgram stderr:\n{err}", file=sys.stderr)
        print(f"{test_name}: FAILED", file=sys.stderr)
        sys.exit(1)
    finally:
        if game is not None:
            game.stop()
    print(f"{test_name}: passed")
    sys.exit(0)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(f"usage: {sys.argv[0]} path/to/hangman out.png")
    out_png = os.path.abspath(sys.argv[2])

    def save_menu(game):
        game.through_intro("Ann").save_png(out_png)

    run(save_menu, binary=sys.argv[1])
