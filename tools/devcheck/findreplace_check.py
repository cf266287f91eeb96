#!/usr/bin/env python3
"""Compares replace all and mark all of the editor control with Python's `re`.

Writes random NC programs (Windows-1252, CR LF, mixed letter case, some umlauts), runs
`findreplace_bench` on each for a table of searches (plain and regular, any case or exact,
whole words, the whole text, a range of lines, mark all) and compares the written text,
the number of replacements and the marked lines with an implementation of the same rules
on Python's `re`:

- plain texts match anywhere, also across line ends; a whole word starts where the class
  of the character changes to a word or punctuation character and ends where it changes
  from one (classes: word = letters, digits, "_" and every character above 127; space =
  blank and control characters; line end; punctuation = the rest);
- regular expressions match within one line at a time, each line whole, so that
  look-arounds see it all; in a range only matches lying wholly inside it count;
- in a replacement of a regular match "\\0" to "\\9" stand for the groups and "\\n",
  "\\t" ... for their characters; any other backslash stands for itself.

A development check, not part of the test run.

    findreplace_check.py [--bench PATH] [--programs N] [--lines N] [--seed S]
"""

import argparse
import os
import random
import re
import subprocess
import sys
import tempfile

SEARCHES = [
    # find, replacement, match case, whole word, regular
    ("G1 X", "G01 X", True, False, False),
    ("g1 x", "G01 X", False, False, False),
    ("X", "x", True, False, False),
    ("G1", "G01", False, True, False),
    ("1", "one", True, True, False),
    ("ä", "ae", False, False, False),
    ("Ö", "OE", True, False, False),
    ("\r\nN", "\r\n;N", True, False, False),
    (r"Y-?[0-9.]+", "Y0", True, False, True),
    (r"X(-?)(\d+)\.(\d+)", r"X\1\3.\2", True, False, True),
    (r"^N\d+ ", "", False, False, True),
    (r"\bg(\d)\b", r"G0\1", False, False, True),
    (r"$", " ;", True, False, True),
    (r"^", "", True, False, True),
    (r"(?<=X)-", "", True, False, True),
    (r"[äöü]+", "#", False, False, True),
    (r"Z*", "_", True, False, True),
    (r"(F)(\d+)?", r"\2\1\9\\", True, False, True),
    (r"x[", "never", True, False, True),
]


def program(rng, lines):
    out = []
    for n in range(1, lines + 1):
        words = ["N%d" % (n * 10)]
        g = rng.choice(["G0", "G1", "g1", "G01", "G2", "G1", "G10"])
        words.append(g)
        for letter in "XYZ":
            if rng.random() < 0.7:
                value = "%s%d.%d" % (rng.choice(["", "-"]), rng.randint(0, 300), rng.randint(0, 999))
                words.append(rng.choice([letter, letter.lower()]) + value)
        if rng.random() < 0.3:
            words.append("F%d" % rng.randint(50, 2000))
        if rng.random() < 0.2:
            words.append(rng.choice(["(Fräsen ä)", "; Öl über", "(DRILL_1)", "F", "G1X1"]))
        sep = rng.choice([" ", " ", "  ", "\t"])
        out.append(sep.join(words))
        if rng.random() < 0.05:
            out.append("")
    return "\r\n".join(out) + "\r\n"


def char_class(c):
    if c in "\r\n":
        return "eol"
    if c.isalnum() or c == "_" or ord(c) >= 0x80:
        return "word"
    if ord(c) < 0x20 or c == " ":
        return "space"
    return "punct"


def is_word(text, start, end):
    if start >= end:
        return False
    if start > 0:
        here, before = char_class(text[start]), char_class(text[start - 1])
        if here not in ("word", "punct") or here == before:
            return False
    if end < len(text):
        before, here = char_class(text[end - 1]), char_class(text[end])
        if before not in ("word", "punct") or here == before:
            return False
    return True


def plain_matches(text, lo, hi, find, case, word):
    expression = re.compile(re.escape(find), 0 if case else re.IGNORECASE)
    pos = lo
    while True:
        m = expression.search(text, pos, hi)
        if not m:
            return
        if word and not is_word(text, m.start(), m.end()):
            pos = m.start() + 1
            continue
        yield m.start(), m.end(), None
        pos = m.end()


def regex_matches(text, lo, hi, expression):
    start = 0
    for line in text.split("\r\n"):
        end = start + len(line)
        if end >= lo and start <= hi:
            for m in expression.finditer(line, max(lo - start, 0)):
                if start + m.end() > hi:
                    break
                yield start + m.start(), start + m.end(), m
        start = end + 2


def substitute(template, m):
    out = []
    j = 0
    escapes = {"a": "\a", "b": "\b", "f": "\f", "n": "\n", "r": "\r", "t": "\t", "v": "\v", "\\": "\\"}
    while j < len(template):
        c = template[j]
        if c != "\\" or j + 1 == len(template):
            out.append(c)
            j += 1
            continue
        nxt = template[j + 1]
        if nxt.isdigit() and nxt in "0123456789":
            group = int(nxt)
            if group <= (m.re.groups) and m.group(group) is not None:
                out.append(m.group(group))
            j += 2
        elif nxt in escapes:
            out.append(escapes[nxt])
            j += 2
        else:
            out.append("\\")
            j += 1
    return "".join(out)


def matches(text, lo, hi, find, case, word, regular):
    if regular:
        try:
            expression = re.compile(find, 0 if case else re.IGNORECASE)
        except re.error:
            return []
        return list(regex_matches(text, lo, hi, expression))
    return list(plain_matches(text, lo, hi, find, case, word))


def replaced(text, lo, hi, find, repl, case, word, regular):
    found = matches(text, lo, hi, find, case, word, regular)
    out, last = [], 0
    for s, e, m in found:
        out.append(text[last:s])
        out.append(substitute(repl, m) if m is not None else repl)
        last = e
    out.append(text[last:])
    return "".join(out), len(found)


def line_range(text, first, last):
    starts = [0]
    for m in re.finditer("\r\n", text):
        starts.append(m.end())
    lo = starts[first - 1]
    hi = starts[last] - 2 if last < len(starts) else len(text)
    return lo, hi


def run(bench, args):
    return subprocess.run([bench] + args, capture_output=True, check=False,
                          env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--bench", default=os.path.join(here, "..", "..", "build", "bench",
                                                        "findreplace_bench"))
    parser.add_argument("--programs", type=int, default=4)
    parser.add_argument("--lines", type=int, default=400)
    parser.add_argument("--seed", type=int, default=18)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    failures = checks = 0
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "in.nc")
        target = os.path.join(folder, "out.nc")
        for p in range(args.programs):
            text = program(rng, args.lines)
            with open(source, "wb") as f:
                f.write(text.encode("cp1252"))
            total_lines = text.count("\r\n") + 1
            first = rng.randint(1, total_lines // 2)
            last = rng.randint(first, total_lines - 1)
            for find, repl, case, word, regular in SEARCHES:
                flags = (["--case"] if case else []) + (["--word"] if word else []) + \
                        (["--regex"] if regular else [])
                for scope in ("text", "lines", "mark"):
                    checks += 1
                    label = "program %d, %r -> %r %s, %s" % (p, find, repl, flags, scope)
                    if scope == "mark":
                        result = run(args.bench, ["--find", find, "--mark"] + flags + [source])
                        got = result.stdout.decode().split("\n")
                        marked = sorted({text.count("\r\n", 0, s) + 1
                                         for s, _, _ in matches(text, 0, len(text), find, case,
                                                                word, regular)})
                        want = ["marked %d" % len(marked)] + [str(n) for n in marked] + [""]
                        if got != want:
                            failures += 1
                            print("FAIL", label, "got", got[:5], "want", want[:5])
                        continue
                    extra = ["--lines", "%d-%d" % (first, last)] if scope == "lines" else []
                    lo, hi = line_range(text, first, last) if scope == "lines" else (0, len(text))
                    want_text, want_count = replaced(text, lo, hi, find, repl, case, word, regular)
                    if os.path.exists(target):
                        os.remove(target)
                    result = run(args.bench, ["--find", find, "--with", repl] + flags + extra +
                                 [source, target])
                    summary = result.stdout.decode()
                    count = re.search(r"replacements (\d+)", summary)
                    got_text = open(target, "rb").read().decode("cp1252") if os.path.exists(target) else None
                    if want_count == 0 and got_text is None:
                        got_text = text
                    problems = []
                    if not count or int(count.group(1)) != want_count:
                        problems.append("count %s, want %d" % (count.group(1) if count else "?", want_count))
                    if got_text != want_text:
                        problems.append("text differs")
                    if "undo restores: yes" not in summary:
                        problems.append("undo: " + summary.strip())
                    if problems:
                        failures += 1
                        print("FAIL", label, "; ".join(problems))
    print("%d checks, %d failures" % (checks, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
