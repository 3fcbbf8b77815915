"""The test command's summary, from what it kept in its log folder (build-logs/).

    python3 scripts/test_summary.py LOG_FOLDER

The folder holds `steps`, a line for each step in the order they ran (name, exit status or
"-" for a step left out, title, and a hint of what to do should it fail or the reason it
was left out, separated by tabs), each step's output in NAME.log, and the results of each
ctest run in NAME.xml (ctest --output-junit). Prints a line for each step; for each ctest
run a line for each suite in it (unit, end-to-end and page tests, and each engine's page
tests, web_ENGINE_*, counted by node's tests in them) with its passed, failed and skipped
tests, then each skipped test with its reason and each failed one with the first
line of its failure; for a step that failed, the first error in its output, the hint and
the log that holds the whole output.
Exits 1 when a step failed.
"""

import os
import re
import sys
import xml.etree.ElementTree as ElementTree

ENGINES = {"chromium": "Chromium", "firefox": "Firefox", "webkit": "WebKit"}
SUITES = ("unit tests", "end-to-end tests", "page tests") + tuple(
    f"page tests in {title}" for title in ENGINES.values())


def suite_of(test):
    """The suite a test of ctest belongs to, by its name: web_ENGINE_* are an engine's."""
    for engine, title in ENGINES.items():
        if test.startswith(f"web_{engine}_"):
            return f"page tests in {title}"
    for prefix, suite in (("e2e_", "end-to-end tests"), ("web_", "page tests")):
        if test.startswith(prefix):
            return suite
    return "unit tests"


def node_subtests(output):
    """The top-level subtests of node's TAP output: (name, "passed", "failed" or "skipped",
    the skip's reason or the failure's first line) each."""
    lines = output.splitlines()
    found = []
    for i, line in enumerate(lines):
        match = re.match(r"(not ok|ok) \d+ - (.*?)(?: # SKIP\b:?\s*(.*))?$", line)
        if not match:
            continue
        if match.group(3) is not None or line.endswith("# SKIP"):
            found.append((match.group(2), "skipped", match.group(3) or "no reason given"))
        elif match.group(1) == "ok":
            found.append((match.group(2), "passed", ""))
        else:
            found.append((match.group(2), "failed", failure_line("\n".join(lines[i:]))))
    return found


# Lines that say what went wrong: apt's, npm's, a compiler's, CMake's, make's and the
# scripts' own.
ERROR = re.compile(r"^(E: |npm ERR!|npm error)|\berror\b|^CMake Error|\*\*\*|FAILED", re.I)


def first_error(output):
    """The first line of the output that names an error, or else its last line."""
    lines = [line.strip() for line in output.splitlines() if line.strip()]
    for line in lines:
        if ERROR.search(line):
            return line
    return lines[-1] if lines else "no output"


def after(lines, index):
    """The first non-blank line after lines[index], or ""."""
    for line in lines[index + 1:]:
        if line.strip():
            return line.strip()
    return ""


def failure_line(output):
    """The first line of a failed test's failure: GoogleTest's, a Python traceback's,
    node's (the error of its first test that is "not ok"), or a line that names an error."""
    lines = output.splitlines()
    for i, line in enumerate(lines):
        if line.endswith(": Failure"):
            return f"{line.strip()[:-len('Failure')]}{after(lines, i)}"
    traceback = [i for i, line in enumerate(lines) if line.startswith("Traceback ")]
    if traceback:
        for line in lines[traceback[-1] + 1:]:
            if line.strip() and not line.startswith(" "):
                return line.strip()
    failed = next((i for i, line in enumerate(lines) if re.match(r"\s*not ok \d+", line)), None)
    if failed is not None:
        for i in range(failed + 1, len(lines)):
            found = re.match(r"\s*error: (.*)", lines[i])
            if found:
                text = found.group(1).strip(" '\"")
                return after(lines, i) if text in ("|-", "|", ">-", "") else text
    return first_error(output)


def skip_reason(output):
    """Why a test skipped: GoogleTest's message, node's SKIP comment, or its last line."""
    lines = output.splitlines()
    for i, line in enumerate(lines):
        if re.search(r": Skipped$", line):
            return after(lines, i) or "no reason given"
        found = re.search(r"# SKIP\b:?\s*(.*)", line)
        if found:
            return found.group(1).strip() or "no reason given"
    return first_error(output)


def suite_lines(where, results, status, log):
    """The lines of one ctest run: a line for each suite, then its skips and failures."""
    tests = ElementTree.parse(results).getroot().iter("testcase")
    suites = {title: {"passed": 0, "failed": [], "skipped": []} for title in SUITES}
    for test in tests:
        name = test.get("name", "")
        title = suite_of(name)
        output = test.findtext("system-out") or ""
        subtests = node_subtests(output) if title.startswith("page tests in ") else []
        if subtests:
            # An engine's line counts each of node's tests in its files.
            for subtest, result, reason in subtests:
                if result == "passed":
                    suites[title]["passed"] += 1
                else:
                    suites[title][result].append(f"{result:<7} {name}: {subtest}: {reason}")
        elif test.find("failure") is not None:
            reason = failure_line(output) if output.strip() else (
                f"no output, ended after {float(test.get('time', 0)):.0f} s (a timeout?)")
            suites[title]["failed"].append(f"failed  {name}: {reason}")
        elif test.find("skipped") is not None:
            suites[title]["skipped"].append(f"skipped {name}: {skip_reason(output)}")
        else:
            suites[title]["passed"] += 1
    lines = []
    for title in SUITES:
        suite = suites[title]
        if suite["passed"] or suite["failed"] or suite["skipped"]:
            lines.append(row(f"{title} in {where}", f"{suite['passed']} passed, "
                             f"{len(suite['failed'])} failed, {len(suite['skipped'])} skipped"))
            lines += ["    " + line for line in suite["skipped"] + suite["failed"]]
    if status != "0" and not any(suite["failed"] for suite in suites.values()):
        lines.append(row(f"ctest in {where}", f"FAILED (status {status}): {first_error(log)}"))
    return lines


def row(title, result):
    return f"{title:<44} {result}"


def summary(folder):
    """The summary's lines and whether every step passed."""
    lines, failed = ["== Summary"], []
    with open(os.path.join(folder, "steps"), encoding="utf-8") as steps:
        for entry in steps:
            name, status, title, note = (entry.rstrip("\n").split("\t") + [""] * 4)[:4]
            results = os.path.join(folder, name + ".xml")
            log = os.path.join(folder, name + ".log")
            if status not in ("-", "0"):
                failed.append(title)
            if status == "-":
                lines.append(row(title, f"not run: {note}"))
                continue
            with open(log, encoding="utf-8", errors="replace") as output:
                output = output.read()
            if os.path.exists(results):
                lines += suite_lines(title.removeprefix("the tests in "), results, status, output)
            elif status == "0":
                lines.append(row(title, "ok"))
            else:
                lines.append(row(title, f"FAILED (status {status}): {first_error(output)}"))
                if note:
                    lines.append(f"    what to do: {note}")
                lines.append(f"    its output: {log}")
    lines.append("FAILED: " + "; ".join(failed) if failed else "All tests passed.")
    return lines, not failed


def main():
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} LOG_FOLDER")
    lines, passed = summary(sys.argv[1])
    print("\n".join(lines))
    sys.exit(0 if passed else 1)


if __name__ == "__main__":
    main()
