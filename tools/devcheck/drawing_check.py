#!/usr/bin/env python3
"""Checks the drawing conversion against an independent interpreter.

Writes HPGL drawings with three pens (PU, PD and PA moves with several pairs, AA arcs with
the pen down and with it up, CI circles), converts each to G-code with
`export_bench --from hpgl --to drawing-dina`, each pen with its own clearance and retract
height, depth, plunge feed, feed and speed, and reads the program with `rs274 -g` (from the
linuxcnc-uspace package). The program must read without error; every move in the plane
that cuts must be at its pen's depth and feed (circles at the plunge feed), every rapid in
the plane at a clearance height, and the cuts, in order, must be the drawing's pen-down
elements as the generator drew them (a circle as four counter-clockwise quarters from its
rightmost point): end points and arc centres within the tolerance, direction. The same
drawing converted to Heidenhain plain text and read back with QUARN's Heidenhain reader
(`interpret_bench --dump`, shipped settings) must give the same cuts at the same depths.
A development check, not part of the test run.

    drawing_check.py [--build DIR] [--drawings N] [--commands N] [--seed S] [--keep DIR]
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

TOLERANCE = 2e-3
UNIT = 0.025  # millimetres per plotter unit

# Layer rows in order of the pens' first elements: clearance, retract, depth, plunge feed,
# feed, speed.
VALUES = {1: (25, 2, -1.5, 120.5, 700, 8000),
          2: (15, 1.5, -0.75, 80, 450.25, 12000),
          3: (40, 3, -2.5, 60, 900, 6000)}

SETTINGS = "\r\n".join(["[App]", "HPGLFactor=0.025", "[dina]", "NCIJ=-1", "Extensions=nc",
                        "[Export]"] +
                       ["GCodeOut%d=%s" % (row, ",".join("%g" % v for v in values))
                        for row, values in VALUES.items()] + [""])


class Drawing:
    """A random drawing and the cuts it asks for, in millimetres."""

    def __init__(self, rnd, commands):
        self.rnd = rnd
        self.text = ["IN;"]
        self.cuts = []  # (kind, (x, y), centre or None, clockwise, row, at plunge feed)
        self.rows = {}
        self.pen = None
        self.x = self.y = 0
        self.down = False
        for _ in range(commands):
            self.command()
        self.text.append("PU;")

    def row(self):
        if self.pen not in self.rows:
            self.rows[self.pen] = len(self.rows) + 1
        return self.rows[self.pen]

    def point(self):
        return self.rnd.randint(-4000, 4000), self.rnd.randint(-4000, 4000)

    def move(self, x, y):
        if self.down:
            self.cuts.append(("line", (x * UNIT, y * UNIT), None, False, self.row(), False))
        else:
            self.row()
        self.x, self.y = x, y

    def command(self):
        r = self.rnd.random()
        if self.pen is None or r < 0.08:
            self.pen = self.rnd.choice([3, 7, 1])
            self.text.append("SP%d;" % self.pen)
        elif r < 0.5:
            word = self.rnd.choice(["PU", "PD", "PA"])
            if word != "PA":
                self.down = word == "PD"
            pairs = [self.point() for _ in range(self.rnd.randint(1, 3))]
            self.text.append(word + ",".join("%d,%d" % p for p in pairs) + ";")
            for p in pairs:
                self.move(*p)
        elif r < 0.85:
            if self.rnd.random() < 0.3:
                self.down = self.rnd.random() < 0.5
                self.text.append("PD;" if self.down else "PU;")
            cx, cy = self.point()
            radius = math.hypot(self.x - cx, self.y - cy)
            if radius < 80:
                return
            sweep = self.rnd.choice([-1, 1]) * self.rnd.randint(10, 350)
            self.text.append("AA%d,%d,%d;" % (cx, cy, sweep))
            a = math.atan2(self.y - cy, self.x - cx) + math.radians(sweep)
            ex, ey = cx + radius * math.cos(a), cy + radius * math.sin(a)
            if self.down:
                self.cuts.append(("arc", (ex * UNIT, ey * UNIT), (cx * UNIT, cy * UNIT),
                                  sweep < 0, self.row(), False))
            else:
                self.row()
            self.x, self.y = ex, ey
        else:
            radius = self.rnd.randint(40, 2000)
            self.text.append("CI%d;" % radius)
            cx, cy, rr = self.x * UNIT, self.y * UNIT, radius * UNIT
            for ex, ey in ((cx, cy + rr), (cx - rr, cy), (cx, cy - rr), (cx + rr, cy)):
                self.cuts.append(("arc", (ex, ey), (cx, cy), False, self.row(), True))

    def hpgl(self):
        return "\r\n".join(self.text) + "\r\n"


CALL = re.compile(r"(STRAIGHT_TRAVERSE|STRAIGHT_FEED|ARC_FEED|SET_FEED_RATE)\((.*)\)")


def rs274_cuts(path):
    """The cuts of rs274's reading and the faults of the program."""
    run = subprocess.run(["rs274", "-g", path, "/dev/stdout"], capture_output=True, text=True)
    faults = []
    if run.returncode != 0:
        faults.append("rs274 failed (%d): %s" % (run.returncode, run.stderr.strip()[-300:]))
    clearances = {v[0] for v in VALUES.values()}
    cuts = []
    feed = 0.0
    pos = [0.0, 0.0, 0.0]
    for row in run.stdout.splitlines():
        m = CALL.search(row)
        if not m:
            continue
        name, args = m.group(1), [float(a) for a in m.group(2).split(",")]
        if name == "SET_FEED_RATE":
            feed = args[0]
            continue
        if name == "ARC_FEED":
            end = [args[0], args[1], args[5]]
            cuts.append(("arc", end, (args[2], args[3]), args[4] < 0, feed))
        else:
            end = args[0:3]
            planar = abs(end[0] - pos[0]) > 1e-9 or abs(end[1] - pos[1]) > 1e-9
            if name == "STRAIGHT_TRAVERSE" and planar:
                if end[2] not in clearances or abs(pos[2] - end[2]) > 1e-9:
                    faults.append("rapid in the plane at Z%g: %s" % (end[2], row.strip()))
            elif name == "STRAIGHT_FEED" and planar:
                cuts.append(("line", end, None, False, feed))
        pos = end
    return cuts, faults


def quarn_cuts(bench, path):
    """The cuts of QUARN's Heidenhain reading: (kind, end, centre, clockwise, feed)."""
    out = subprocess.run([bench, "--dialect", "heidenhain", "--dump", path], check=True,
                         capture_output=True, text=True, encoding="latin-1")
    cuts = []
    for row in out.stdout.splitlines()[1:]:
        f = row.split("\t")
        x1, y1, z1, x2, y2, z2, cx, cy = (float(f[i]) for i in range(2, 10))
        feed, rapid = float(f[14]), f[15] == "1"
        if f[1] == "S" and not rapid and (abs(x2 - x1) > 1e-9 or abs(y2 - y1) > 1e-9):
            cuts.append(("line", [x2, y2, z2], None, False, feed))
        elif f[1] == "B":
            cuts.append(("arc", [x2, y2, z2], (cx, cy), f[12] == "1", feed))
    return cuts


def compare(expected, actual, who, feeds=True):
    faults = []
    if len(expected) != len(actual):
        faults.append("%s: %d cuts, the drawing has %d" % (who, len(actual), len(expected)))
    for i, (e, a) in enumerate(zip(expected, actual)):
        kind, end, centre, cw, row, plunge = e
        values = VALUES[row]
        where = "%s cut %d" % (who, i + 1)
        if kind != a[0]:
            faults.append("%s: %s, the drawing %s" % (where, a[0], kind))
            break
        if math.dist(end, a[1][0:2]) > TOLERANCE:
            faults.append("%s: end %s, the drawing %s" % (where, a[1][0:2], end))
        if abs(a[1][2] - values[2]) > 1e-9:
            faults.append("%s: depth %g, its pen %g" % (where, a[1][2], values[2]))
        if centre and math.dist(centre, a[2]) > TOLERANCE:
            faults.append("%s: centre %s, the drawing %s" % (where, a[2], centre))
        if centre and cw != a[3]:
            faults.append("%s: clockwise %s, the drawing %s" % (where, a[3], cw))
        want = values[3] if plunge else values[4]
        if feeds and abs(a[4] - want) > 1e-9:
            faults.append("%s: feed %g, its pen %g" % (where, a[4], want))
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--build", default=os.path.join(here, "..", "..", "build"))
    parser.add_argument("--drawings", type=int, default=50)
    parser.add_argument("--commands", type=int, default=300)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--keep", help="folder that keeps the files of failed checks")
    args = parser.parse_args()
    if not shutil.which("rs274"):
        sys.exit("rs274 not found (Debian package linuxcnc-uspace)")
    export_bench = os.path.join(args.build, "bench", "export_bench")
    interpret_bench = os.path.join(args.build, "bench", "interpret_bench")
    work = tempfile.mkdtemp(prefix="drawing_check_")
    ini = os.path.join(work, "check.ini")
    with open(ini, "w", newline="", encoding="utf-8") as f:
        f.write(SETTINGS)
    rnd = random.Random(args.seed)
    failed = total = 0
    for d in range(args.drawings):
        drawing = Drawing(rnd, args.commands)
        source = os.path.join(work, "d%03d.plt" % d)
        with open(source, "w", newline="") as f:
            f.write(drawing.hpgl())
        gcode = os.path.join(work, "d%03d.ngc" % d)
        heidenhain = os.path.join(work, "d%03d.h" % d)
        for target, to in ((gcode, "drawing-dina"), (heidenhain, "drawing-heidenhain")):
            subprocess.run([export_bench, "--from", "hpgl", "--ini", ini, "--to", to, source,
                            target], check=True, capture_output=True)
        cuts, faults = rs274_cuts(gcode)
        faults += compare(drawing.cuts, cuts, "rs274")
        faults += compare(drawing.cuts, quarn_cuts(interpret_bench, heidenhain), "heidenhain")
        total += len(drawing.cuts)
        if faults:
            failed += 1
            print("drawing %d: %d faults" % (d, len(faults)))
            for fault in faults[:10]:
                print("  " + fault)
            if args.keep:
                os.makedirs(args.keep, exist_ok=True)
                for path in (source, gcode, heidenhain):
                    shutil.copy(path, args.keep)
    shutil.rmtree(work)
    print("%d drawings, %d cuts compared, %d drawings with faults" % (args.drawings, total, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
