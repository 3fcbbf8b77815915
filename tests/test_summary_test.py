"""The test command's summary of a run in which a step stopped, a unit test failed, one
skipped, an end-to-end test failed, a page test failed, and an engine's page tests passed,
skipped and failed one each: every line it prints."""

import os
import subprocess
import sys
import tempfile

SUMMARY = os.path.join(os.path.dirname(__file__), "..", "scripts", "test_summary.py")

STEPS = [
    ("packages", "0", "the Debian packages", "install them"),
    ("npm", "1", "the npm packages (web/ and tests/web/)", "check the network, then rerun"),
    ("page", "-", "the page (build-web/)", "the npm packages could not be fetched"),
    ("tests-build", "8", "the tests in build/", ""),
    ("page-tests", "-", "page tests in build/", "the npm packages could not be fetched"),
    ("fuzz", "0", "the fuzz targets", "run the target on its input"),
]

LOGS = {
    "packages": "Installing cmake\nSetting up cmake\n",
    "npm": "npm ERR! code ENOTFOUND\nnpm ERR! network request failed\n",
    "tests-build": "    Start 1: Words.Add\n",
    "fuzz": "Fuzzing found nothing.\n",
}

RESULTS = """<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="(empty)" tests="5" failures="3" disabled="0" skipped="1">
  <testcase name="Words.Add" status="run"><system-out>[ RUN      ] Words.Add
[       OK ] Words.Add (0 ms)
</system-out></testcase>
  <testcase name="Words.Lock" status="fail"><failure message=""/><system-out>[ RUN      ] Words.Lock
tests/words_test.cpp:12: Failure
Expected equality of these values:
  lock(file)
</system-out></testcase>
  <testcase name="Words.FullDisk" status="notrun"><skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
<system-out>tests/words_test.cpp:40: Skipped
cannot mount a tmpfs: making / private: Invalid argument
[  SKIPPED ] Words.FullDisk (1 ms)
</system-out></testcase>
  <testcase name="e2e_test_menu" status="fail"><failure message=""/><system-out>Traceback (most recent call last):
  File "tests/e2e/test_menu.py", line 9, in test
    check(False, "the menu's title")
AssertionError: the menu's title &lt;F&gt;
Program stdout:
test_menu: FAILED
</system-out></testcase>
  <testcase name="web_intro" status="fail"><failure message=""/><system-out>TAP version 13
ok 1 - the page loads
not ok 2 - the intro's last picture
  ---
  duration_ms: 120
  error: |-
    the canvas differs from the headless console at 12 pixels
  ...
</system-out></testcase>
  <testcase name="web_webkit_page" status="fail"><failure message=""/><system-out>TAP version 13
ok 1 - the layout at a phone
  ---
  ...
ok 2 - taps on the keys # SKIP WebKitGTK has no touch
not ok 3 - the focus shown
  ---
  error: 'no outline drawn'
  ...
</system-out></testcase>
</testsuite>
"""

EXPECTED = [
    "== Summary",
    "the Debian packages                          ok",
    "the npm packages (web/ and tests/web/)       FAILED (status 1): npm ERR! code ENOTFOUND",
    "    what to do: check the network, then rerun",
    "    its output: {folder}/npm.log",
    "the page (build-web/)                        not run: the npm packages could not be fetched",
    "unit tests in build/                         1 passed, 1 failed, 1 skipped",
    "    skipped Words.FullDisk: cannot mount a tmpfs: making / private: Invalid argument",
    "    failed  Words.Lock: tests/words_test.cpp:12: Expected equality of these values:",
    "end-to-end tests in build/                   0 passed, 1 failed, 0 skipped",
    "    failed  e2e_test_menu: AssertionError: the menu's title <F>",
    "page tests in build/                         0 passed, 1 failed, 0 skipped",
    "    failed  web_intro: the canvas differs from the headless console at 12 pixels",
    "page tests in WebKit in build/               1 passed, 1 failed, 1 skipped",
    "    skipped web_webkit_page: taps on the keys: WebKitGTK has no touch",
    "    failed  web_webkit_page: the focus shown: no outline drawn",
    "page tests in build/                         not run: the npm packages could not be fetched",
    "the fuzz targets                             ok",
    "FAILED: the npm packages (web/ and tests/web/); the tests in build/",
]

with tempfile.TemporaryDirectory() as folder:
    with open(os.path.join(folder, "steps"), "w", encoding="utf-8") as steps:
        steps.writelines("\t".join(step) + "\n" for step in STEPS)
    for name, text in LOGS.items():
        with open(os.path.join(folder, name + ".log"), "w", encoding="utf-8") as log:
            log.write(text)
    with open(os.path.join(folder, "tests-build.xml"), "w", encoding="utf-8") as results:
        results.write(RESULTS)
    done = subprocess.run([sys.executable, SUMMARY, folder], capture_output=True, text=True)
    expected = [line.format(folder=folder) for line in EXPECTED]

lines = done.stdout.splitlines()
faults = [f"line {i + 1}: {got!r}, expected {want!r}"
          for i, (got, want) in enumerate(zip(lines, expected)) if got != want]
if len(lines) != len(expected):
    faults.append(f"{len(lines)} lines, expected {len(expected)}")
if done.returncode != 1:
    faults.append(f"status {done.returncode}, expected 1 (stderr: {done.stderr.strip()})")
if faults:
    sys.exit("test_summary: FAILED\n" + "\n".join(faults) + "\nThe summary:\n" + done.stdout)
print("test_summary: passed")
