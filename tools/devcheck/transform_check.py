#!/usr/bin/env python3
"""Compares the NC text transformations with an independent implementation of their rules.

Writes random NC programs (Windows-1252; CR LF with some lone LF; block numbers with and
without leading blanks, comments, "GUID" tails, decimal commas, signs, blanks after
letters, empty lines and lines of blanks, umlauts), runs `transform_bench` on each for a
table of operations, in the editor and with --engine, and compares the written text (and
the proposed start) with the rules below, written here from their description:

- scaling: for each active row in order (letter not blank, factor not 0; factor 1 changes
  nothing), every occurrence of the letter directly followed by a number (optional sign,
  digits with at most one "." or ",", at least one digit) is rewritten with the number
  times the factor: rounded to 15 significant digits, then to three decimals (halves
  away from zero), no trailing zeros or point, no "-0", "," kept as the point when the
  number had one; the text from the first "GUID" on stays;
- removing blanks: every blank before the first "(" goes, unless the line is empty or
  only blanks;
- inserting blanks: in the part before the first "(" of a line that is not only blanks,
  each listed entry in turn gets a blank before every occurrence, then runs of blanks
  become one;
- removing empty lines: CR LF CR LF becomes CR LF until none is left;
- renumbering: the drop tests (empty or blank line with drop-empty; first character among
  the drop characters, an empty line counting when there are any; no block number with
  ignore-unnumbered), then leader, the number (zero-padded to and cut to its last digits
  with --zeros), the optional blank and the rest after leading blanks and the run of
  digits and leader characters; the proposed start reads the nearest numbered line of the
  ten above the selection after its leading blanks and the leader's length.

It also checks that LinuxCNC's `rs274 -g` reads a program scaled by 10 (X, Y, Z, I, J, K, R)
as the original geometry times 10. A development check, not part of the test run.

    transform_check.py [--bench PATH] [--programs N] [--lines N] [--seed S] [--keep DIR]
"""

import argparse
import decimal
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

NUMBER = r"[+-]?(?:[0-9]+(?:[.,][0-9]*)?|[.,][0-9]+)"

SCALES = [
    # rows (letter, factor text), uniform
    ([("X", "2"), ("Y", "2"), ("I", "2"), ("J", "2")], False),
    ([("Y", "-1")], False),
    ([("X", "0.5"), ("Y", "7"), ("Z", "3")], True),
    ([("X", "2"), ("X", "3"), ("", "5"), ("Z", "0")], False),
    ([("XY", "2"), ("R", "-0.001")], False),
    ([("x", "10"), ("F", "1.0005"), ("S", "0.3333")], False),
    ([("Z", "1")], False),
    ([("X", "0"), (" ", "2")], False),
]

LETTER_LISTS = ["G X Y Z I J K F M S T", "X  Y", "G0 X Y1", "N", ""]

RENUMBERS = [
    ["--leader", "N", "--start", "10", "--step", "10"],
    ["--leader", "N", "--start", "100", "--step", "10", "--space", "--drop", "%("],
    ["--leader", "N", "--start", "7", "--step", "12338", "--zeros", "--digits", "4",
     "--space", "--drop-empty"],
    ["--leader", "N", "--start", "5", "--step", "5", "--ignore-unnumbered", "--space"],
    ["--start", "1", "--step", "1", "--drop", " "],
    ["--leader", "N:", "--start", "999999", "--step", "32768", "--space"],
    ["--leader", "N", "--start", "10", "--step", "10", "--space", "--lines", "5-12"],
    ["--leader", "N", "--start", "1", "--step", "3", "--lines", "1-1"],
]


def val(text):
    """The runtime's number reader on the texts used here: blanks, tabs and line feeds
    are skipped anywhere; sign, digits, one point, an exponent with E or D."""
    text = re.sub(r"[ \t\n]", "", text)
    m = re.match(r"[+-]?([0-9]*\.?[0-9]*)(?:[EeDd][+-]?[0-9]+)?", text)
    if not m or not re.search(r"[0-9]", m.group(1)):
        return 0.0
    return float(m.group(0).replace("D", "E").replace("d", "e"))


def three_decimals(value):
    magnitude = decimal.Decimal("%.15g" % abs(value))
    rounded = magnitude.quantize(decimal.Decimal("0.001"), rounding=decimal.ROUND_HALF_UP)
    text = format(rounded, "f")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    if text != "0" and value < 0:
        text = "-" + text
    return text


def scale_line(line, rows):
    guid = line.find("GUID")
    head, tail = (line, "") if guid < 0 else (line[:guid], line[guid:])
    for letter, factor in rows:
        if factor == 1:
            continue

        def repl(m, letter=letter, factor=factor):
            number = m.group(1)
            text = three_decimals(float(number.replace(",", ".")) * factor)
            if "," in number:
                text = text.replace(".", ",")
            return letter + text

        head = re.sub(re.escape(letter) + "(" + NUMBER + ")", repl, head)
    return head + tail


def active_rows(rows, uniform):
    factors = [val(f) for _, f in rows]
    if uniform:
        factors = [factors[0]] * len(factors)
    return [(l, f) for (l, _), f in zip(rows, factors) if l.strip(" ") and f != 0]


def comment_split(line):
    at = line.find("(")
    return (line, "") if at < 0 else (line[:at], line[at:])


def no_spaces(lines):
    out = []
    for line in lines:
        if line.strip(" ") == "":
            out.append(line)
            continue
        head, tail = comment_split(line)
        out.append(head.replace(" ", "") + tail)
    return out


def spaces(lines, letter_list):
    entries = [e for e in letter_list.strip(" ").split(" ") if e]
    if not entries:
        return list(lines)
    out = []
    for line in lines:
        if line.strip(" ") == "":
            out.append(line)
            continue
        head, tail = comment_split(line)
        for e in entries:
            head = head.replace(e, " " + e)
        out.append(re.sub(" +", " ", head) + tail)
    return out


def no_empty_lines(text):
    while "\r\n\r\n" in text:
        text = text.replace("\r\n\r\n", "\r\n")
    return text


def numbered(line):
    head = line[:10].replace(" ", "")
    return head != "" and (head[0] in "0123456789" or head[0] == "N")


def renumber_options(args):
    o = {"leader": "", "start": 0, "step": 1, "digits": 1, "zeros": False, "space": False,
         "ignore": False, "drop": "", "drop_empty": False, "lines": None}
    i = 0
    while i < len(args):
        a = args[i]
        if a in ("--leader", "--drop"):
            o[a[2:]] = args[i + 1]
            i += 1
        elif a in ("--start", "--step", "--digits"):
            o[a[2:]] = int(args[i + 1])
            i += 1
        elif a == "--lines":
            first, last = args[i + 1].split("-")
            o["lines"] = (int(first), int(last))
            i += 1
        else:
            o[{"--zeros": "zeros", "--space": "space", "--ignore-unnumbered": "ignore",
               "--drop-empty": "drop_empty"}[a]] = True
        i += 1
    return o


def renumber(lines, o):
    current = o["start"]
    out = []
    for line in lines:
        if o["drop_empty"] and line.strip(" ") == "":
            out.append(line)
            continue
        if o["drop"] and (line == "" or line[0] in o["drop"]):
            out.append(line)
            continue
        if o["ignore"] and not numbered(line):
            out.append(line)
            continue
        i = len(line) - len(line.lstrip(" "))
        while i < len(line) and (line[i] in "0123456789" or line[i] in o["leader"]):
            i += 1
        number = str(current)
        if o["zeros"]:
            number = ("0" * o["digits"] + number)[-o["digits"]:]
        current += o["step"]
        out.append(o["leader"] + number + (" " if o["space"] else "") + line[i:].lstrip(" "))
    return out


def renumber_text(lines, o):
    if o["lines"]:
        first, last = o["lines"]
        if "\r\n".join(lines[first - 1:last]) != "":
            return lines[:first - 1] + renumber(lines[first - 1:last], o) + lines[last:]
    return renumber(lines, o)


def proposal(lines, o):
    start = o["lines"][0] - 1 if o["lines"] else 0
    for n in range(start - 1, max(start - 10, 0) - 1, -1):
        if numbered(lines[n]):
            rest = lines[n].lstrip(" ")[len(o["leader"]):]
            found = round(val(rest))
            return "start %d" % (found + o["step"]) if found >= 0 else "start none"
    return "start none"


def word(rng):
    letter = rng.choice("GXYZIJKRFSMTxg")
    kind = rng.random()
    if kind < 0.55:
        number = "%d" % rng.randint(-200, 200) if rng.random() < 0.3 else \
            "%.*f" % (rng.randint(0, 5), rng.uniform(-500, 500))
    elif kind < 0.65:
        number = "%d,%d" % (rng.randint(0, 99), rng.randint(0, 999))
    elif kind < 0.72:
        number = rng.choice(["+10", ".5", "5.", "-.25", "1.2.3", "-", "", " 10", "+-3",
                             "0.0005", "-0.0004", "1.0005", "2.4995", "1e3"])
    else:
        number = "%d" % rng.randint(0, 99)
    return letter + number


def program(rng, count):
    out = []
    for n in range(count):
        roll = rng.random()
        if roll < 0.08:
            out.append("")
        elif roll < 0.11:
            out.append(" " * rng.randint(1, 4))
        elif roll < 0.14:
            out.append(rng.choice(["%", "(X-AXIS ä)", "(MAX) G01 X10", "M30", "N", "NN5 X1",
                                   "  N120 G01", "\t G1 X1"]))
        else:
            number = ""
            r = rng.random()
            if r < 0.6:
                number = "N%d" % (10 * n) + rng.choice([" ", "", "  "])
            elif r < 0.7:
                number = " " * rng.randint(1, 3) + "N%d " % n
            elif r < 0.75:
                number = "%d " % n
            words = [word(rng) for _ in range(rng.randint(1, 5))]
            line = number + rng.choice([" ", "", "  "]).join(words)
            if rng.random() < 0.15:
                line += rng.choice([" (CUT X5 Y-2 °)", "(TOOL  1)", " ; X1", " GUID X5 Y5",
                                    "GUID", " (a(b) X1)", " € X2"])
            out.append(line)
    text = ""
    for i, line in enumerate(out):
        text += line
        if i + 1 < len(out) or rng.random() < 0.5:
            text += "\n" if rng.random() < 0.05 else "\r\n"
    return text


def bench(path, args, expect_output=True):
    result = subprocess.run([path] + args, capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError("%s: exit %d: %s" % (" ".join(args), result.returncode,
                                                result.stderr.strip()))
    return result.stdout.strip()


def read(path):
    with open(path, "rb") as f:
        return f.read().decode("cp1252")


def check_rules(args, work):
    rng = random.Random(args.seed)
    faults = 0
    runs = 0
    for p in range(args.programs):
        text = program(rng, args.lines)
        path = os.path.join(work, "p%03d.nc" % p)
        with open(path, "wb") as f:
            f.write(text.encode("cp1252"))
        lines = re.split(r"\r\n|\r|\n", text)
        normal = "\r\n".join(lines)
        cases = []
        for scale_rows, uniform in SCALES:
            rows = active_rows(scale_rows, uniform)
            cmd = ["scale"] + sum((["--row", "%s=%s" % r] for r in scale_rows), [])
            cmd += ["--uniform"] if uniform else []
            expected = normal if not rows else "\r\n".join(scale_line(l, rows) for l in lines)
            cases.append((cmd, expected, None if rows else "nothing to scale"))
        cases.append((["nospaces"], "\r\n".join(no_spaces(lines)), None))
        for letters in LETTER_LISTS:
            cases.append((["spaces", "--letters", letters],
                           "\r\n".join(spaces(lines, letters)), None))
        cases.append((["noemptylines"], no_empty_lines(normal), None))
        for options in RENUMBERS:
            o = renumber_options(options)
            cases.append((["renumber"] + options, "\r\n".join(renumber_text(lines, o)), None))
            if o["lines"] or p % 4 == 0:
                expected = proposal(lines, o)
                got = bench(args.bench, ["renumber"] + options + ["--propose", path])
                runs += 1
                if got != expected:
                    faults += 1
                    print("p%03d renumber %s --propose: %r, expected %r"
                          % (p, " ".join(options), got, expected))
        for cmd, expected, message in cases:
            for engine in ([], ["--engine"]):
                if engine and cmd[0] == "renumber" and "--lines" in cmd:
                    continue  # the rules alone have no selection
                out = os.path.join(work, "out.nc")
                got_line = bench(args.bench, cmd + engine + [path, out])
                runs += 1
                got = read(out)
                label = "p%03d %s%s" % (p, " ".join(cmd), " --engine" if engine else "")
                if message and got_line != message:
                    faults += 1
                    print("%s: printed %r" % (label, got_line))
                if not engine and not message and "undo restores: yes" not in got_line:
                    faults += 1
                    print("%s: %s" % (label, got_line))
                if got != expected:
                    faults += 1
                    a, b = got.split("\r\n"), expected.split("\r\n")
                    for n, (x, y) in enumerate(zip(a, b)):
                        if x != y:
                            print("%s: line %d: %r, expected %r" % (label, n + 1, x, y))
                            break
                    else:
                        print("%s: %d lines, expected %d" % (label, len(a), len(b)))
                    if args.keep:
                        shutil.copy(path, args.keep)
    return runs, faults


CALL = re.compile(r"(STRAIGHT_TRAVERSE|STRAIGHT_FEED|ARC_FEED)\((.*)\)")


def moves(path, tools):
    out = subprocess.run(["rs274", "-t", tools, "-g", path, "/dev/stdout"], check=True,
                         capture_output=True, text=True).stdout
    found = []
    for row in out.splitlines():
        m = CALL.search(row)
        if m:
            found.append((m.group(1), [float(a) for a in m.group(2).split(",")]))
    return found


def check_rs274(args, work):
    import cnc_check

    tools = os.path.join(work, "tools.tbl")
    with open(tools, "w") as f:
        f.write("T1 P1 Z0 D10\n")
    rnd = random.Random(args.seed)
    faults = 0
    count = 0
    for p in range(max(1, args.programs // 4)):
        gen = cnc_check.Generator(rnd, args.lines)
        original = os.path.join(work, "g%03d.ngc" % p)
        with open(original, "w", newline="") as f:
            f.write(gen.program())
        scaled = os.path.join(work, "g%03d_x10.ngc" % p)
        rows = sum((["--row", "%s=10" % l] for l in "XYZIJKR"), [])
        bench(args.bench, ["scale"] + rows + [original, scaled])
        a, b = moves(original, tools), moves(scaled, tools)
        if len(a) != len(b):
            faults += 1
            print("g%03d: %d moves, scaled %d" % (p, len(a), len(b)))
            continue
        for n, ((kind, va), (kind2, vb)) in enumerate(zip(a, b)):
            count += 1
            axes = [0, 1, 2] if kind != "ARC_FEED" else [0, 1, 2, 3, 5]
            # rs274 writes four decimals: the original's rounding grows tenfold.
            bad = kind != kind2 or any(abs(va[i] * 10 - vb[i]) > 6e-4 for i in axes)
            if kind == "ARC_FEED":
                bad = bad or va[4] != vb[4]
            if bad:
                faults += 1
                print("g%03d move %d: %s %s, scaled %s %s" % (p, n, kind, va, kind2, vb))
                break
    return count, faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench", default=os.path.join(HERE, "..", "..", "build", "bench",
                                                        "transform_bench"))
    parser.add_argument("--programs", type=int, default=20)
    parser.add_argument("--lines", type=int, default=300)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--keep", help="folder that keeps the programs of failed checks")
    args = parser.parse_args()
    os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
    work = tempfile.mkdtemp(prefix="transform_check_")
    runs, faults = check_rules(args, work)
    print("rules: %d runs, %d faults" % (runs, faults))
    if shutil.which("rs274"):
        count, rs_faults = check_rs274(args, work)
        print("rs274: %d moves scaled by 10, %d faults" % (count, rs_faults))
        faults += rs_faults
    else:
        print("rs274 not found (Debian package linuxcnc-uspace): geometry check skipped")
    shutil.rmtree(work, ignore_errors=True)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
