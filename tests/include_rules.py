"""Which folder of the program may include which: arrows point down only.

shell -> game -> figure, words -> shell/draw.h -> console; the tests of a folder see what the
folder sees, and the tests' support the console alone; the icon tool in desktop/ sees the
figure and the console. SDL and Xlib are seen only by the window backend, emscripten only by
the browser backend, whose page side (and the page's own files) alone hold the browser's
scripts. Usage: include_rules.py SOURCE_ROOT
"""

import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1])
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.MULTILINE)

# The program's own headers each folder may include, by the include's first folder name (or
# the whole path where one header of a folder is allowed alone).
ALLOWED = {
    "console": {"console"},
    "words": {"console", "words", "shell/draw.h"},
    "figure": {"console", "figure", "shell/draw.h"},
    "game": {"console", "game", "figure", "words", "shell/draw.h"},
    "shell": {"console", "shell", "game", "figure", "words"},
    # The icon tool draws with the figure's routines on the tests' console.
    "desktop": {"console", "figure"},
}
# shell/draw.* is shared by everything below the shell, so it sees the console alone.
SHELL_DRAW_ALLOWED = {"console", "shell/draw.h"}
# The tests' support serves the tests of every folder, so it too sees the console alone.
TEST_SUPPORT_ALLOWED = {"console"}
PROGRAM_FOLDERS = set(ALLOWED)
# Where each platform's headers may be included.
PLATFORMS = {
    "SDL": (re.compile(r"^(SDL2/)?SDL"), {"console/window.cpp", "console/window_keys.h",
                                          "console/window_process.cpp", "console/window_sound.h"}),
    "X11": (re.compile(r"^X11/"), {"console/window.cpp", "console/window_process.cpp"}),
    "emscripten": (re.compile(r"^emscripten"), {"console/browser.cpp"}),
}


def sources():
    for folder in ["console", "words", "figure", "game", "shell", "desktop", "tests", "web"]:
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix in {".h", ".cpp", ".inc"}:
                yield path.relative_to(ROOT).as_posix()


def allowed_for(name):
    """What the file may include of the program's folders, and the folder it stands for; None
    for files under no rule."""
    folder = name.split("/")[0]
    tested = re.fullmatch(r"tests/([a-z]+)_\w+_test\.cpp", name)
    if name.startswith("shell/draw."):
        return SHELL_DRAW_ALLOWED, folder
    if name.startswith("tests/support."):
        return TEST_SUPPORT_ALLOWED, "console"
    if tested and tested.group(1) in ALLOWED:
        return ALLOWED[tested.group(1)], tested.group(1)
    if folder in ALLOWED:
        return ALLOWED[folder], folder
    return None


def faults():
    for name in sources():
        rule = allowed_for(name)
        for header in INCLUDE.findall((ROOT / name).read_text(encoding="utf-8")):
            for platform, (pattern, owners) in PLATFORMS.items():
                if pattern.match(header) and name not in owners:
                    yield f"{name}: includes {platform} ({header}); only {sorted(owners)} may"
            first = header.split("/")[0]
            if rule is None or "/" not in header or first not in PROGRAM_FOLDERS:
                continue
            allowed, folder = rule
            if first not in allowed and header not in allowed:
                yield f"{name}: includes {header}, which lies above or beside {folder}/"


# The browser's scripts and pages: the backend's half in console/, the page in web/; the
# browser tests and the benchmark drive them from their own folders.
PAGE_FILES = re.compile(r".*\.(js|mjs|html|css)$")
PAGE_PLACES = ("console/browser.js", "web/", "tests/web/", "bench/web/")
# JavaScript written inside C++ belongs to the browser backend as well.
INLINE_SCRIPT = re.compile(r"\bEM_(JS|ASYNC_JS|ASM\w*)\s*\(")


def page_faults():
    for path in sorted(ROOT.rglob("*")):
        name = path.relative_to(ROOT).as_posix()
        if name.startswith((".git/", "build")) or "/node_modules/" in name or not path.is_file():
            continue
        if PAGE_FILES.match(name) and not name.startswith(PAGE_PLACES):
            yield f"{name}: a browser script or page outside {list(PAGE_PLACES)}"
    for name in sources():
        if name != "console/browser.cpp" and INLINE_SCRIPT.search(
                (ROOT / name).read_text(encoding="utf-8")):
            yield f"{name}: JavaScript inside C++ outside console/browser.cpp"


found = list(faults()) + list(page_faults())
for fault in found:
    print(fault, file=sys.stderr)
sys.exit(1 if found else 0)
