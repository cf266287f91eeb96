#!/usr/bin/env python3
"""Checks the G-code export against an independent interpreter.

Writes G17 programs (rapids, feed moves, arcs by I/J and by R of both signs, helices, full
circles, three tools with spindle speeds and feeds, G90/G91 parts), exports each as style
dinb with `export_bench --from dina --to dinb` and the header template "%" then "(#)", and
reads the export with `rs274 -g` (from the linuxcnc-uspace package). The export must read
without error and give the moves of QUARN's own reading of the source
(`interpret_bench --dump`; full circles as their two halves): end points and arc centres
within the tolerance, arc direction, rapid or feed, the feed in effect, and a spindle start
after every tool change. Each source is also exported as Heidenhain plain text and ISEL
NCP with the shipped settings and read back with QUARN's readers of those dialects: the same
moves within 0.0015 mm (ends, centres, direction, rapid or feed, tool). A development check,
not part of the test run.

    export_check.py [--build DIR] [--programs N] [--lines N] [--seed S] [--keep DIR]
"""

import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cnc_check  # noqa: E402  (the generator of random moves)

TOLERANCE = 1e-3
READ_BACK_TOLERANCE = 0.0015

# The source is read as dina, the export written as dinb; both take arc centres
# incrementally, the export's header template is "%" and "(#)" (U+00FE between lines).
SETTINGS = "\r\n".join([
    "[dina]",
    "NCIJ=-1",
    "NCFullCircleArc=-1",
    "NCStandardPlane=1",
    "NCScale=1",
    "SingleLineComments=;(",
    "[dinb]",
    "NCIJ=-1",
    "ProgramCaption=Export check",
    "ProgramName=\"%\u00fe(#)\"",
    "ToolChangeMode=\"T# M6\"",
    "SpindleMode=\"S# M3\"",
    "",
])

FIXED = """G21 G90 G17
T1 M6
S8000 M3
G0 X0 Y0 Z5
G1 Z-1 F300
G1 X20 Y0
G2 X30 Y10 I0 J10
G3 X20 Y20 R10
G2 X20 Y20 I0 J-5 Z-2
T2 M6
S9000 M3
G0 Z5
G0 X50 Y50
G1 Z-0.5 F150
G91
G1 X10 Y5
G3 X-10 Y10 I-5 J5 Z-1
G2 X5 Y-5 R-7.5
G90
T3 M6
S9000 M3
G0 X0 Y0 Z10
G1 Z-1.25 F80
G3 X0 Y0 I12.345 J0
G1 X33.3333 Y-7.7777
M30
"""


class G17Generator(cnc_check.Generator):
    """A random program in the plane G17 with tool changes, spindle speeds and feeds."""

    def program(self):
        self.text = ["G21 G90 G17 G40 G91.1", "T1 M6", "S1000 M3", "F500"]
        self.straight()
        tool = 1
        for _ in range(self.lines):
            roll = self.rnd.random()
            if roll < 0.06:
                self.incremental = not self.incremental
                self.emit("G91" if self.incremental else "G90")
            elif roll < 0.09:
                tool = tool % 3 + 1
                self.emit("T%d M6" % tool)
                if self.rnd.random() < 0.7:
                    self.emit("S%d M3" % self.rnd.choice((1000, 8000, 12000)))
            elif roll < 0.14:
                self.emit("F%d" % self.rnd.randint(1, 3000))
            elif roll < 0.45:
                self.straight()
            elif roll < 0.70:
                self.arc_ij()
            elif roll < 0.75:
                self.arc_ij(full=True)
            else:
                self.arc_r()
        self.emit("M30")
        return "\r\n".join(self.text) + "\r\n"


def our_moves(bench, ini, path, dialect="dina"):
    """QUARN's reading of a program: (kind, end, centre, clockwise, feed, tool); a full
    circle becomes its two halves, as the export writes it."""
    args = [bench, "--dialect", dialect] + (["--ini", ini] if ini else []) + ["--dump", path]
    out = subprocess.run(args,
                         check=True, capture_output=True, text=True, encoding="latin-1")
    moves = []
    for row in out.stdout.splitlines()[1:]:
        f = row.split("\t")
        kind = f[1]
        x1, y1, z1, x2, y2, z2, cx, cy = (float(f[i]) for i in (2, 3, 4, 5, 6, 7, 8, 9))
        cw = f[12] == "1"
        tool, feed, rapid = f[13], float(f[14]), f[15] == "1"
        if kind == "S":
            moves.append(("rapid" if rapid else "feed", [x2, y2, z2], None, None, feed, tool))
        elif kind == "B":
            moves.append(("arc", [x2, y2, z2], [cx, cy], cw, feed, tool))
        else:
            opposite = [2 * cx - x1, 2 * cy - y1, z1 + (z2 - z1) / 2]
            moves.append(("arc", opposite, [cx, cy], cw, feed, tool))
            moves.append(("arc", [x1, y1, z2], [cx, cy], cw, feed, tool))
    return moves


CALL = re.compile(r"(STRAIGHT_TRAVERSE|STRAIGHT_FEED|ARC_FEED|SET_FEED_RATE|CHANGE_TOOL|"
                  r"START_SPINDLE_CLOCKWISE|STOP_SPINDLE_TURNING)\((.*)\)")


def reference_moves(path, tools):
    """rs274's reading of the export, and the faults of its run."""
    run = subprocess.run(["rs274", "-t", tools, "-g", path, "/dev/stdout"],
                         capture_output=True, text=True)
    faults = []
    if run.returncode != 0:
        faults.append("rs274 failed (%d): %s" % (run.returncode, run.stderr.strip()[-300:]))
    moves = []
    feed = 0.0
    tool = None
    spindle_on = False
    for row in run.stdout.splitlines():
        m = CALL.search(row)
        if not m:
            continue
        name, args = m.group(1), m.group(2)
        if name == "SET_FEED_RATE":
            feed = float(args)
            continue
        if name == "CHANGE_TOOL":
            tool = args.strip()
            spindle_on = False
            continue
        if name == "START_SPINDLE_CLOCKWISE":
            spindle_on = True
            continue
        if name == "STOP_SPINDLE_TURNING":
            spindle_on = False
            continue
        v = [float(a) for a in args.split(",")]
        if not spindle_on:
            faults.append("a move with the spindle stopped after tool %s: %s" % (tool, row.strip()))
        if name == "STRAIGHT_TRAVERSE":
            moves.append(("rapid", v[0:3], None, None, feed, tool))
        elif name == "STRAIGHT_FEED":
            moves.append(("feed", v[0:3], None, None, feed, tool))
        else:
            moves.append(("arc", [v[0], v[1], v[5]], [v[2], v[3]], v[4] < 0, feed, tool))
    return moves, faults


def compare(ours, reference, tolerance=TOLERANCE, feeds=True):
    faults = []
    if len(ours) != len(reference):
        faults.append("move count %d, rs274 %d" % (len(ours), len(reference)))
    for k, (mine, theirs) in enumerate(zip(ours, reference)):
        kind, end, centre, cw, feed, tool = mine
        r_kind, r_end, r_centre, r_cw, r_feed, r_tool = theirs
        where = "move %d" % (k + 1)
        if kind != r_kind:
            faults.append("%s: %s, rs274 %s" % (where, kind, r_kind))
            continue
        if any(abs(a - b) > tolerance for a, b in zip(end, r_end)):
            faults.append("%s: end %s, rs274 %s" % (where, end, r_end))
        if centre and any(abs(a - b) > tolerance for a, b in zip(centre, r_centre)):
            faults.append("%s: centre %s, rs274 %s" % (where, centre, r_centre))
        if centre and cw != r_cw:
            faults.append("%s: clockwise %s, rs274 %s" % (where, cw, r_cw))
        # The export writes the whole part of the feed.
        if feeds and kind != "rapid" and int(feed) != int(r_feed):
            faults.append("%s: feed %s, rs274 %s" % (where, feed, r_feed))
        if tool != r_tool:
            faults.append("%s: tool %s, rs274 %s" % (where, tool, r_tool))
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--build", default=os.path.join(here, "..", "..", "build"))
    parser.add_argument("--programs", type=int, default=50)
    parser.add_argument("--lines", type=int, default=400)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--keep", help="folder that keeps the programs of failed checks")
    args = parser.parse_args()
    if not shutil.which("rs274"):
        sys.exit("rs274 not found (Debian package linuxcnc-uspace)")
    interpret_bench = os.path.join(args.build, "bench", "interpret_bench")
    export_bench = os.path.join(args.build, "bench", "export_bench")

    work = tempfile.mkdtemp(prefix="export_check_")
    ini = os.path.join(work, "check.ini")
    with open(ini, "w", newline="", encoding="utf-8") as f:
        f.write(SETTINGS)
    tools = os.path.join(work, "tools.tbl")
    with open(tools, "w") as f:
        f.write("T1 P1 Z0 D10\nT2 P2 Z0 D10\nT3 P3 Z0 D10\n")

    rnd = random.Random(args.seed)
    total = 0
    failed = 0
    for p in range(args.programs + 1):
        text = FIXED.replace("\n", "\r\n") if p == 0 else G17Generator(rnd, args.lines).program()
        source = os.path.join(work, "p%03d.nc" % p)
        target = os.path.join(work, "p%03d.ngc" % p)
        with open(source, "w", newline="") as f:
            f.write(text)
        subprocess.run([export_bench, "--from", "dina", "--ini", ini, "--to", "dinb", source, target],
                       check=True, capture_output=True)
        with open(target, "rb") as f:
            head = f.read(64)
        faults = [] if head.startswith(b"%\r\n(Export check)\r\n") else ["header %r" % head[:24]]
        ours = our_moves(interpret_bench, ini, source)
        reference, run_faults = reference_moves(target, tools)
        faults += run_faults + compare(ours, reference)
        total += len(reference)
        # Heidenhain and ISEL with the shipped settings, read back by QUARN.
        shipped = our_moves(interpret_bench, None, source)
        for dialect, ext in (("heidenhain", "h"), ("iselncp", "ncp")):
            written = os.path.join(work, "p%03d.%s" % (p, ext))
            subprocess.run([export_bench, "--from", "dina", "--to", dialect, source, written],
                           check=True, capture_output=True)
            back = our_moves(interpret_bench, None, written, dialect)
            faults += ["%s: %s" % (dialect, f)
                       for f in compare(shipped, back, READ_BACK_TOLERANCE, feeds=False)]
            total += len(back)
        if faults:
            failed += 1
            print("program %d: %d faults" % (p, len(faults)))
            for fault in faults[:10]:
                print("  " + fault)
            if args.keep:
                os.makedirs(args.keep, exist_ok=True)
                shutil.copy(source, args.keep)
                shutil.copy(target, args.keep)
    shutil.rmtree(work)
    print("%d programs, %d moves compared, %d programs with faults" % (args.programs + 1, total, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
