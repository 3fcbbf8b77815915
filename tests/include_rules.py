"""Which folder of the program may include which: arrows point down only, by folder.

    shell -> game -> figure -> draw -> console
                  -> words ----------> console
    tools -> words;  desktop -> figure

Each folder sees itself and the folders below it, nothing else. The tests of a folder
(tests/<folder>_*_test.cpp) see what the folder sees; the tests' support sees the console;
the fuzz targets and the frame dump run the whole program and see every folder. The bench
sees the console. The console's backends sit above its core, each in a folder of its own:
console/window/ (SDL and Xlib, seen nowhere else but in the bench's bare program and probe),
console/browser/ (emscripten, and the page side that, with the page's own files, alone holds
the browser's scripts) and console/headless/. The core includes no backend, a backend no
other backend, and only the headless console is seen outside the console (the program runs
in the others through console/window.h). The console's private headers (console/private/)
are the console's own, its tests' and the bench's. Usage: include_rules.py SOURCE_ROOT
"""

import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1])
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.MULTILINE)

# The folders right below each folder of the program; what a folder sees is these and all
# they see in turn.
BELOW = {
    "console": [],
    "draw": ["console"],
    "words": ["console"],
    "figure": ["draw"],
    "game": ["figure", "words"],
    "shell": ["game"],
    "tools": ["words"],
    "desktop": ["figure"],
    "bench": ["console"],
}


def seen_from(folder):
    seen = {folder}
    for lower in BELOW[folder]:
        seen |= seen_from(lower)
    return seen


PROGRAM_FOLDERS = set(BELOW) - {"bench"}
EVERYTHING = PROGRAM_FOLDERS | {"tests"}
# The console's backends, and the one of them that code outside the console may see.
BACKENDS = ("console/window/", "console/browser/", "console/headless/")
SEEN_OUTSIDE_CONSOLE = "console/headless/"
# Where each platform's headers may be included.
WINDOW = re.compile(r"console/window/")
PLATFORMS = {
    "SDL": (re.compile(r"^(SDL2/)?SDL"), WINDOW, {"bench/minimal_sdl.cpp"}),
    "X11": (re.compile(r"^X11/"), WINDOW, {"bench/probe.cpp"}),
    "emscripten": (re.compile(r"^emscripten"), re.compile(r"console/browser/"), set()),
}
SOURCE_FOLDERS = sorted(BELOW) + ["tests"]
# The console's insides, and who may see them.
PRIVATE = "console/private/"
PRIVATE_SEEN_BY = {"console", "tests", "bench"}


def sources():
    for folder in SOURCE_FOLDERS:
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix in {".h", ".cpp", ".inc"}:
                yield path.relative_to(ROOT).as_posix()


def allowed_for(name):
    """The folders whose headers the file may include, and the folder it stands for."""
    folder = name.split("/")[0]
    if folder != "tests":
        return seen_from(folder), folder
    tested = re.fullmatch(r"tests/([a-z]+)_\w+_test\.cpp", name)
    if tested and tested.group(1) in PROGRAM_FOLDERS:
        return seen_from(tested.group(1)) | {"tests"}, tested.group(1)
    if name.startswith("tests/support"):
        return {"console", "tests"}, "console"
    if name.startswith(("tests/fuzz/", "tests/web/")):
        return EVERYTHING, "the whole program"
    return None, name


def backend_of(name):
    return next((backend for backend in BACKENDS if name.startswith(backend)), None)


def faults():
    for name in sources():
        allowed, folder = allowed_for(name)
        if allowed is None:
            yield f"{name}: under no rule of this file"
            continue
        for header in INCLUDE.findall((ROOT / name).read_text(encoding="utf-8")):
            for platform, (pattern, owners, others) in PLATFORMS.items():
                owned = (owners is not None and owners.match(name)) or name in others
                if pattern.match(header) and not owned:
                    yield f"{name}: includes {platform} ({header}), kept to the backend"
            if header.startswith(PRIVATE) and name.split("/")[0] not in PRIVATE_SEEN_BY:
                yield f"{name}: includes {header}, inside the console"
            backend = backend_of(header)
            if backend and backend != backend_of(name) and (
                    name.startswith("console/") or backend != SEEN_OUTSIDE_CONSOLE):
                yield f"{name}: includes {header}, a backend of the console it may not see"
            first = header.split("/")[0]
            if "/" in header and first in EVERYTHING and first not in allowed:
                yield f"{name}: includes {header}, which lies above or beside {folder}"


# The browser's scripts and pages: the backend's half in console/browser/, the page in web/;
# the browser tests and the benchmark drive them from their own folders, and the linter's
# configuration is in tests/lint/.
PAGE_FILES = re.compile(r".*\.(js|mjs|html|css)$")
PAGE_PLACES = ("console/browser/", "web/", "tests/web/", "bench/web/", "tests/lint/")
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
        if not name.startswith("console/browser/") and INLINE_SCRIPT.search(
                (ROOT / name).read_text(encoding="utf-8")):
            yield f"{name}: JavaScript inside C++ outside console/browser/"


found = list(faults()) + list(page_faults())
for fault in found:
    print(fault, file=sys.stderr)
sys.exit(1 if found else 0)
