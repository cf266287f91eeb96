#!/usr/bin/env python3
"""Compares the G-code reader with an independent interpreter.

Writes random G-code programs in the subset both understand alike (G0 to G3, arcs by I/J
and by R of both signs, full circles, helices, G90/G91, the planes G17, G18 and G19, centre
words of 0 left out, comments in parentheses between the words and ";" comments at the end
of a line, both holding address letters and numbers), reads each
with `interpret_bench --dump` and with `rs274 -g` (from the linuxcnc-uspace package), and
compares every move: end points and arc centres within the tolerance, and the arc
direction. A development check, not part of the test run.

    cnc_check.py [--bench PATH] [--programs N] [--lines N] [--seed S] [--keep DIR]
"""

import argparse
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

TOLERANCE = 1e-4

SETTINGS = "\r\n".join([
    "[dina]",
    "NCIJ=-1",
    "NCFullCircleArc=-1",
    "NCStandardPlane=1",
    "NCScale=1",
    "SingleLineComments=;(",
    "",
])

# Machine axes of a plane as the reader fills an element's X, Y and Z: (first, second,
# third) as indices into (X, Y, Z). The X-Z row runs X to Z, a mirrored frame: the element's
# direction is the opposite of the one seen from +Y.
PLANES = {17: (0, 1, 2), 18: (0, 2, 1), 19: (1, 2, 0)}
MIRRORED = {17: False, 18: True, 19: False}
# The same for the reference's ARC_FEED: its X-Z plane runs Z to X, seen from +Y.
REFERENCE_PLANES = {17: (0, 1, 2), 18: (2, 0, 1), 19: (1, 2, 0)}
# Comments that hold address words, which must not be read.
COMMENTS = ["(G0 X99 Y-99)", "(start zigzag)", "(T7 M6 F1)", "(roughing, R2.5 I3 J4)",
            "(K9 Z50)"]
CENTRE_LETTERS = "IJK"
AXIS_LETTERS = "XYZ"


def fmt(v):
    s = "%.3f" % v
    return "0.000" if s == "-0.000" else s


class Generator:
    """One random program; keeps the machine position to write valid moves."""

    def __init__(self, rnd, lines):
        self.rnd = rnd
        self.lines = lines
        self.pos = [0.0, 0.0, 0.0]
        self.incremental = False
        self.plane = 17
        self.text = ["G21 G90 G17 G40 G91.1", "T1 M6", "F500"]

    def emit(self, line):
        # Comments in parentheses between the words, ";" comments at the end.
        words = line.split(" ")
        if len(words) > 1 and self.rnd.random() < 0.2:
            at = self.rnd.randint(1, len(words))
            words.insert(at, self.rnd.choice(COMMENTS))
        if self.rnd.random() < 0.1:
            words.append("; " + self.rnd.choice(COMMENTS)[1:-1])
        self.text.append(" ".join(words))
        return len(self.text)  # 1-based line number of this line

    def coords(self, target, axes):
        words = []
        for a in axes:
            value = target[a] - self.pos[a] if self.incremental else target[a]
            words.append(AXIS_LETTERS[a] + fmt(value))
        return " ".join(words)

    def round3(self, v):
        return float(fmt(v))

    def straight(self):
        target = list(self.pos)
        axes = self.rnd.sample(range(3), self.rnd.randint(1, 3))
        for a in axes:
            step = self.rnd.uniform(0.5, 20.0) * self.rnd.choice((-1, 1))
            target[a] = self.round3(self.pos[a] + step)
        code = self.rnd.choice(("G0", "G1"))
        self.emit(code + " " + self.coords(target, sorted(axes)))
        self.pos = target

    def arc_ij(self, full=False):
        first, second, third = PLANES[self.plane]
        radius = self.rnd.uniform(1.0, 20.0)
        start_angle = self.rnd.uniform(0, 2 * math.pi)
        # Now and then a start point square to the centre: one centre word is 0 and is
        # left out, which means 0 for incremental centres.
        omit = not full and self.rnd.random() < 0.2
        if omit:
            start_angle = self.rnd.choice((0, 0.5, 1, 1.5)) * math.pi
        di = self.round3(-radius * math.cos(start_angle))
        dj = self.round3(-radius * math.sin(start_angle))
        cx = self.pos[first] + di
        cy = self.pos[second] + dj
        r = math.hypot(di, dj)
        a0 = math.atan2(-dj, -di)
        sweep = 2 * math.pi if full else math.radians(self.rnd.uniform(10, 350))
        cw = self.rnd.random() < 0.5
        a1 = a0 - sweep if cw else a0 + sweep
        target = list(self.pos)
        if not full:
            target[first] = self.round3(cx + r * math.cos(a1))
            target[second] = self.round3(cy + r * math.sin(a1))
        if self.rnd.random() < 0.3:
            target[third] = self.round3(self.pos[third] - self.rnd.uniform(0.5, 3.0))
        words = [("G2" if cw else "G3"), self.coords(target, sorted((first, second, third)))]
        if not (omit and di == 0):
            words.append(CENTRE_LETTERS[first] + fmt(di))
        if not (omit and dj == 0):
            words.append(CENTRE_LETTERS[second] + fmt(dj))
        self.emit(" ".join(words))
        self.pos = target

    def arc_r(self):
        first, second, third = PLANES[self.plane]
        chord = self.rnd.uniform(1.0, 30.0)
        direction = self.rnd.uniform(0, 2 * math.pi)
        target = list(self.pos)
        target[first] = self.round3(self.pos[first] + chord * math.cos(direction))
        target[second] = self.round3(self.pos[second] + chord * math.sin(direction))
        dx = target[first] - self.pos[first]
        dy = target[second] - self.pos[second]
        chord = math.hypot(dx, dy)
        radius = self.round3(chord / 2 * self.rnd.uniform(1.05, 3.0))
        major = self.rnd.random() < 0.5  # R < 0: the arc of more than 180 degrees
        cw = self.rnd.random() < 0.5
        if self.rnd.random() < 0.3:
            target[third] = self.round3(self.pos[third] - self.rnd.uniform(0.5, 3.0))
        r_word = "R" + fmt(-radius if major else radius)
        words = [("G2" if cw else "G3"), self.coords(target, sorted((first, second, third))), r_word]
        self.emit(" ".join(words))
        self.pos = target

    def program(self):
        self.straight()
        for _ in range(self.lines):
            roll = self.rnd.random()
            if roll < 0.07:
                self.incremental = not self.incremental
                self.emit("G91" if self.incremental else "G90")
            elif roll < 0.12:
                self.plane = self.rnd.choice([p for p in PLANES if p != self.plane])
                self.emit("G%d" % self.plane)
            elif roll < 0.45:
                self.straight()
            elif roll < 0.70:
                self.arc_ij()
            elif roll < 0.75:
                self.arc_ij(full=True)
            else:
                self.arc_r()
        self.emit("M2")
        return "\r\n".join(self.text) + "\r\n"


def our_moves(bench, ini, path, planes_by_line):
    out = subprocess.run([bench, "--dialect", "dina", "--ini", ini, "--dump", path],
                         check=True, capture_output=True, text=True, encoding="latin-1")
    moves = []
    for row in out.stdout.splitlines()[1:]:
        f = row.split("\t")
        line, kind = int(f[0]), f[1]
        x2, y2, z2, cx, cy = (float(f[i]) for i in (5, 6, 7, 8, 9))
        plane = planes_by_line[line]
        cw = (f[12] == "1") != MIRRORED[plane]  # as seen from the third axis
        first, second, third = PLANES[plane]
        end = [0.0, 0.0, 0.0]
        end[first], end[second], end[third] = x2, y2, z2
        centre = None
        if kind in ("B", "K"):
            centre = [None, None, None]
            centre[first], centre[second] = cx, cy
        moves.append((line, kind, end, centre, cw if centre else None))
    return moves


CALL = re.compile(r"(STRAIGHT_TRAVERSE|STRAIGHT_FEED|ARC_FEED|SELECT_PLANE)\((.*)\)")


def reference_moves(path, tools):
    out = subprocess.run(["rs274", "-t", tools, "-g", path, "/dev/stdout"], check=True,
                         capture_output=True, text=True)
    moves = []
    plane = 17
    for row in out.stdout.splitlines():
        m = CALL.search(row)
        if not m:
            continue
        name, args = m.group(1), m.group(2)
        if name == "SELECT_PLANE":
            plane = {"CANON_PLANE_XY": 17, "CANON_PLANE_YZ": 19, "CANON_PLANE_XZ": 18}[args]
            continue
        v = [float(a) for a in args.split(",")]
        if name != "ARC_FEED":
            moves.append((v[0:3], None, None))
            continue
        first, second, third = REFERENCE_PLANES[plane]
        end = [0.0, 0.0, 0.0]
        end[first], end[second], end[third] = v[0], v[1], v[5]
        centre = [None, None, None]
        centre[first], centre[second] = v[2], v[3]
        moves.append((end, centre, v[4] < 0))
    return moves


def compare(ours, reference, generated):
    faults = []
    if len(ours) != len(reference):
        faults.append("element count %d, reference %d" % (len(ours), len(reference)))
    for k, (mine, theirs) in enumerate(zip(ours, reference)):
        line, kind, end, centre, cw = mine
        r_end, r_centre, r_cw = theirs
        where = "line %d (%s)" % (line, generated[line - 1])
        if any(abs(a - b) > TOLERANCE for a, b in zip(end, r_end)):
            faults.append("%s: end %s, reference %s" % (where, end, r_end))
        if (centre is None) != (r_centre is None):
            faults.append("%s: kind %s differs" % (where, kind))
            continue
        if centre is not None:
            if any(a is not None and b is not None and abs(a - b) > TOLERANCE
                   for a, b in zip(centre, r_centre)):
                faults.append("%s: centre %s, reference %s" % (where, centre, r_centre))
            if cw != r_cw:
                faults.append("%s: clockwise %s, reference %s" % (where, cw, r_cw))
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--bench", default=os.path.join(here, "..", "..", "build", "bench",
                                                        "interpret_bench"))
    parser.add_argument("--programs", type=int, default=50)
    parser.add_argument("--lines", type=int, default=400)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--keep", help="folder that keeps the programs of failed checks")
    args = parser.parse_args()
    if not shutil.which("rs274"):
        sys.exit("rs274 not found (Debian package linuxcnc-uspace)")

    work = tempfile.mkdtemp(prefix="cnc_check_")
    ini = os.path.join(work, "check.ini")
    with open(ini, "w", newline="") as f:
        f.write(SETTINGS)
    tools = os.path.join(work, "tools.tbl")
    with open(tools, "w") as f:
        f.write("T1 P1 Z0 D10\n")

    rnd = random.Random(args.seed)
    total_moves = 0
    failed = 0
    for p in range(args.programs):
        gen = Generator(rnd, args.lines)
        text = gen.program()
        path = os.path.join(work, "p%03d.ngc" % p)
        with open(path, "w", newline="") as f:
            f.write(text)
        planes_by_line = {}
        plane = 17
        for n, row in enumerate(gen.text, start=1):
            word = row.split(" ")[0]
            if word in ("G17", "G18", "G19"):
                plane = int(word[1:])
            planes_by_line[n] = plane
        ours = our_moves(args.bench, ini, path, planes_by_line)
        reference = reference_moves(path, tools)
        faults = compare(ours, reference, gen.text)
        total_moves += len(reference)
        if faults:
            failed += 1
            print("program %d: %d differences" % (p, len(faults)))
            for fault in faults[:10]:
                print("  " + fault)
            if args.keep:
                os.makedirs(args.keep, exist_ok=True)
                shutil.copy(path, args.keep)
    shutil.rmtree(work)
    print("%d programs, %d moves compared, %d programs with differences"
          % (args.programs, total_moves, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
