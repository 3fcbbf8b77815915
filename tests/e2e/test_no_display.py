"""With no X display to open the program says so in one line on stderr, naming DISPLAY, and
fails; a Wayland desktop's WAYLAND_DISPLAY alone is no X display."""

import os
import subprocess
import sys
import tempfile

if len(sys.argv) != 2:
    sys.exit(f"usage: {sys.argv[0]} path/to/hangman")
bare = {k: v for k, v in os.environ.items()
        if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}  # fmt: skip
bare["SDL_AUDIODRIVER"] = "dummy"
for extra in ({}, {"WAYLAND_DISPLAY": "wayland-hangman-test"}):
    with tempfile.TemporaryDirectory() as work_dir:
        done = subprocess.run([os.path.abspath(sys.argv[1])], cwd=work_dir, env=bare | extra,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=60)  # fmt: skip
    lines = done.stderr.decode("utf-8", "replace").splitlines()
    if done.returncode == 0 or len(lines) != 1 or "set DISPLAY" not in lines[0]:
        sys.exit(f"test_no_display: FAILED with {extra}: status {done.returncode}, stderr {lines!r}")
print(f"test_no_display: passed ({lines[0]})")
