#!/usr/bin/env python3
"""Builds the supplied word files data/Word.dat and data/ADVWORD.DAT.

Words come from SCOWL as Debian's scowl package installs it; data/blocklist.txt keeps out
anything unfit for a family and classroom game, and data/basic-words.txt holds the Basic words
chosen by hand from SCOWL's commonest ones. The script reads nothing else and writes the same
files every time.

    python3 scripts/make_wordlists.py            # rebuild both word files
    python3 scripts/make_wordlists.py --basic-candidates
                                                 # the candidates basic-words.txt leaves out
    python3 scripts/make_wordlists.py --import-naughty-words package/en.json
                                                 # refresh the blocklist's imported words
"""

import argparse
import hashlib
import json
import pathlib
import re

SCOWL = pathlib.Path("/usr/share/dict/scowl")
DATA = pathlib.Path(__file__).resolve().parent.parent / "data"
BLOCKLIST = DATA / "blocklist.txt"
BASIC_WORDS = DATA / "basic-words.txt"
RECORD_LENGTH = 15
VARIANTS = ("english", "american")
IMPORTED_HEADER = "# -- imported from naughty-words (en.json), single words only --"
REVIEWED_HEADER = "# -- added after reading the word lists --"

# Basic: the words of basic-words.txt, read one by one from the commonest levels, 4 to 8
# letters. Advanced: the middle levels, 8 to 15 letters, a fixed choice of ADVANCED_SIZE of
# them so that the list stays small enough to be read through by eye.
BASIC_LEVELS = (10, 20, 35)
BASIC_LENGTHS = (4, 8)
ADVANCED_LEVELS = (35, 40)
ADVANCED_LENGTHS = (8, 15)
ADVANCED_SIZE = 2000
# Every level up to here counts as a known word when telling inflected forms.
KNOWN_LEVELS = (10, 20, 35, 40, 50, 55, 60, 70)
# SCOWL's lists of names, abbreviations, capitalised words and contractions.
EXCLUDED_KINDS = ("proper-names", "abbreviations", "upper", "contractions")

WORD = re.compile(r"[a-z]+")


def scowl_entries(kind, levels):
    entries = set()
    for variant in VARIANTS:
        for level in levels:
            path = SCOWL / f"{variant}-{kind}.{level}"
            if path.exists():
                text = path.read_bytes().decode("latin-1")
                entries.update(line.strip() for line in text.splitlines())
    return entries


def plain_words(kind, levels):
    return {entry for entry in scowl_entries(kind, levels) if WORD.fullmatch(entry)}


SUFFIXES = (
    ("ies", ("y",)),
    ("es", ("",)),
    ("s", ("",)),
    ("ied", ("y",)),
    ("ed", ("", "e")),
    ("ing", ("", "e")),
    ("iest", ("y",)),
    ("est", ("", "e")),
    ("ier", ("y",)),
    ("er", ("", "e")),
    ("ily", ("y",)),
    ("ly", ("", "le")),
    ("cked", ("c",)),
    ("cking", ("c",)),
)
# Irregular forms, told only at the end of a longer word (chairmen, overdone, afterlives).
IRREGULAR_ENDINGS = (
    ("men", ("man",)),
    ("children", ("child",)),
    ("ves", ("f", "fe")),
    ("ae", ("a",)),
    ("a", ("um",)),
    ("ses", ("sis",)),
    ("im", ("",)),
    ("went", ("go",)),
    ("shone", ("shine",)),
    ("bore", ("bear",)),
    ("seen", ("see",)),
    ("done", ("do",)),
    ("drawn", ("draw",)),
    ("thought", ("think",)),
    ("slid", ("slide",)),
    ("trodden", ("tread",)),
    ("lit", ("light",)),
)


def stems(word):
    """(suffix, stem) for each word that `word` may be an inflected form of."""
    found = []
    for suffix, replacements in SUFFIXES:
        if word.endswith(suffix) and len(word) > len(suffix) + 1:
            root = word[: -len(suffix)]
            found += [(suffix, root + r) for r in replacements]
            if len(root) > 2 and root[-1] == root[-2]:  # stopped, bigger
                found.append((suffix, root[:-1]))
    for ending, replacements in IRREGULAR_ENDINGS:
        if word.endswith(ending) and len(word) > len(ending) + 1:
            found += [(ending, word[: -len(ending)] + r) for r in replacements]
    return found


def is_base_form(word, known):
    """False for a plural, a verb form, a comparative or an adverb of another known word.
    A word in -er is a comparative only where the -est form exists (bigger, not teacher)."""
    comparative = word[:-2] + "est" in known
    return not any(
        stem in known and (comparative or not suffix.endswith("er"))
        for suffix, stem in stems(word)
    )


def read_blocklist():
    lines = BLOCKLIST.read_text().splitlines()
    return {line.strip() for line in lines if line.strip() and not line.startswith("#")}


def is_blocked(word, blocked):
    return word in blocked or any(stem in blocked for _, stem in stems(word))


def candidates(levels, lengths, known, excluded):
    low, high = lengths
    words = plain_words("words", levels)
    return sorted(
        word
        for word in words
        if low <= len(word) <= high and word not in excluded and is_base_form(word, known)
    )


def read_basic_words(levels, lengths, excluded, blocked):
    """The hand-picked Basic words, each checked to be a plain SCOWL word of those levels and
    lengths that is no name or abbreviation and not blocked."""
    lines = BASIC_WORDS.read_text().splitlines()
    words = [line.strip() for line in lines if line.strip() and not line.startswith("#")]
    if words != sorted(set(words)):
        raise SystemExit(f"{BASIC_WORDS.name}: words out of order or twice")
    low, high = lengths
    scowl = plain_words("words", levels)
    unfit = [
        word
        for word in words
        if word not in scowl
        or not low <= len(word) <= high
        or word in excluded
        or is_blocked(word, blocked)
    ]
    if unfit:
        raise SystemExit(f"{BASIC_WORDS.name}: not allowed: {' '.join(unfit)}")
    return words


def fixed_choice(words, size):
    """`size` of the words, the same ones every time: those whose SHA-256 comes first."""
    ranked = sorted(words, key=lambda w: hashlib.sha256(w.encode()).hexdigest())
    return sorted(ranked[:size])


def write_records(path, words):
    path.write_bytes(b"".join(w.ljust(RECORD_LENGTH).encode("ascii") for w in words))
    print(f"{path.name}: {len(words)} words")


def import_naughty_words(en_json):
    """Replaces the imported section of the blocklist with the single words of en.json."""
    entries = json.loads(pathlib.Path(en_json).read_text())
    imported = sorted({e.lower() for e in entries if WORD.fullmatch(e.lower())})
    lines = BLOCKLIST.read_text().splitlines() if BLOCKLIST.exists() else []
    head = lines[: lines.index(IMPORTED_HEADER)] if IMPORTED_HEADER in lines else lines
    reviewed = lines[lines.index(REVIEWED_HEADER) + 1 :] if REVIEWED_HEADER in lines else []
    BLOCKLIST.write_text(
        "\n".join(head + [IMPORTED_HEADER] + imported + [REVIEWED_HEADER] + reviewed) + "\n"
    )
    print(f"{BLOCKLIST.name}: {len(imported)} imported words")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--import-naughty-words", metavar="EN_JSON")
    parser.add_argument("--basic-candidates", action="store_true")
    args = parser.parse_args()
    if args.import_naughty_words:
        import_naughty_words(args.import_naughty_words)
        return
    known = plain_words("words", KNOWN_LEVELS)
    excluded = set()
    for kind in EXCLUDED_KINDS:
        excluded |= scowl_entries(kind, (10, 20, 35, 40, 50, 55, 60, 70, 80, 95))
    blocked = read_blocklist()
    basic = read_basic_words(BASIC_LEVELS, BASIC_LENGTHS, excluded, blocked)
    if args.basic_candidates:
        # What a later review reads: the pool the list is chosen from, less the chosen words.
        chosen = set(basic)
        pool = candidates(BASIC_LEVELS, BASIC_LENGTHS, known, excluded)
        print("\n".join(w for w in pool if w not in chosen and not is_blocked(w, blocked)))
        return
    # The choice comes before the blocklist, so that blocking a word never brings in
    # another that nobody has read.
    advanced = fixed_choice(candidates(ADVANCED_LEVELS, ADVANCED_LENGTHS, known, excluded),
                            ADVANCED_SIZE)
    write_records(DATA / "Word.dat", basic)
    write_records(DATA / "ADVWORD.DAT", [w for w in advanced if not is_blocked(w, blocked)])


if __name__ == "__main__":
    main()
