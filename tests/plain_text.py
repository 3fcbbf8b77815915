"""Checks that a text file reads the same in any viewer: printable ASCII only, line ends
LF or CR LF, lines of at most a given width. Usage: plain_text.py FILE WIDTH
"""

import sys


def faults(data, width):
    """(line number, what is wrong) for every line that breaks the rules."""
    found = []
    for number, line in enumerate(data.split(b"\n"), start=1):
        line = line.removesuffix(b"\r")
        stray = [byte for byte in line if not 32 <= byte <= 126]
        if stray:
            found.append((number, f"character code {stray[0]} is not printable ASCII"))
        elif len(line) > width:
            found.append((number, f"{len(line)} characters, more than {width}"))
    return found


def main():
    path, width = sys.argv[1], int(sys.argv[2])
    with open(path, "rb") as text_file:
        found = faults(text_file.read(), width)
    for number, fault in found:
        print(f"{path}:{number}: {fault}")
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
