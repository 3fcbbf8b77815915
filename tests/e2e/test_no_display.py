"""With no display to open the program says so in one line on stderr and fails."""

import os
import subprocess
import sys
import tempfile

if len(sys.argv) != 2:
    sys.exit(f"usage: {sys.argv[0]} path/to/hangman")
env = {k: v for k, v in os.environ.items()
       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}  # fmt: skip
env["SDL_AUDIODRIVER"] = "dummy"
with tempfile.TemporaryDirectory() as work_dir:
    done = subprocess.run([os.path.abspath(sys.argv[1])], cwd=work_dir, env=env,
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=60)  # fmt: skip
lines = done.stderr.decode("utf-8", "replace").splitlines()
if done.returncode == 0 or len(lines) != 1 or not lines[0].strip():
    sys.exit(f"test_no_display: FAILED: status {done.returncode}, stderr {lines!r}")
print(f"test_no_display: passed ({lines[0]})")
