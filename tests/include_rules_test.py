"""The include rules of tests/include_rules.py on a tree of one file each: what each place
of the console and around it may include, and the fault that each breach is told as."""

import os
import subprocess
import sys
import tempfile

RULES = os.path.join(os.path.dirname(__file__), "include_rules.py")

# The file, a line of it, and the fault told (None: the line is allowed).
CASES = [
    ("console/screen.cpp", '#include "console/private/backend.h"', None),
    ("console/window/window.cpp", "#include <SDL.h>", None),
    ("console/window/window.cpp", '#include "console/window/sound.h"', None),
    ("console/browser/browser.cpp", "#include <emscripten.h>", None),
    ("console/headless/headless.cpp", '#include "console/private/font.h"', None),
    ("desktop/make_icons.cpp", '#include "console/headless/headless.h"', None),
    ("tests/shell_menu_test.cpp", '#include "console/headless/headless.h"', None),
    ("shell/main.cpp", '#include "console/window.h"', None),
    ("bench/minimal_sdl.cpp", "#include <SDL.h>", None),
    ("console/screen.cpp", "#include <SDL.h>", "includes SDL (SDL.h), kept to the backend"),
    ("console/browser/browser.cpp", "#include <X11/Xlib.h>", "includes X11"),
    ("console/window/window.cpp", "#include <emscripten.h>", "includes emscripten"),
    ("console/screen.cpp", '#include "console/window/keys.h"', "a backend of the console"),
    ("console/screen.cpp", '#include "console/headless/headless.h"', "a backend of the console"),
    ("console/headless/headless.cpp", '#include "console/window/sound.h"',
     "a backend of the console"),
    ("shell/main.cpp", '#include "console/window/keys.h"', "a backend of the console"),
    ("tests/console_speaker_test.cpp", '#include "console/browser/page.h"',
     "a backend of the console"),
    ("draw/draw.cpp", '#include "console/private/font.h"', "inside the console"),
    ("console/screen.cpp", '#include "draw/draw.h"', "above or beside console"),
    ("console/window/window.cpp", 'EM_JS(void, f, (), {})', "JavaScript inside C++"),
]


def faults(name, line):
    with tempfile.TemporaryDirectory() as root:
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path))
        with open(path, "w", encoding="utf-8") as source:
            source.write(line + "\n")
        run = subprocess.run([sys.executable, RULES, root], capture_output=True, text=True)
        return run.returncode, run.stderr


failed = 0
for name, line, fault in CASES:
    status, told = faults(name, line)
    if (status != 0) != (fault is not None) or (fault and fault not in told):
        print(f"{name} with {line}: expected {fault or 'no fault'}, got {status}: {told}")
        failed += 1
print(f"{len(CASES) - failed} passed, {failed} failed")
sys.exit(1 if failed else 0)
