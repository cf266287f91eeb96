#!/usr/bin/env python3
"""Compares the report's path lengths and machining times with an independent interpreter.

Writes random G-code programs with several tools and feeds (straight moves, arcs by I/J and
by R, full circles, helices, the planes G17 and G19), runs `report_bench` on each and
`rs274 -g` (from the linuxcnc-uspace package) on the same file, and sums the canonical moves
of rs274 itself: rapid length, feed length, and per tool the feed length divided by the feed
rate in effect. Every figure must agree within 0.1 %. A development check, not part of the
test run.

    runtime_check.py [--bench PATH] [--programs N] [--lines N] [--seed S] [--keep DIR]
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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cnc_check  # noqa: E402  (the program generator and the settings of the G-code check)

RELATIVE = 1e-3
TOOLS = (1, 2, 3, 4)


class ToolGenerator(cnc_check.Generator):
    """The G-code check's programs with tool changes and feed changes between the moves."""

    def program(self):
        self.text = ["G21 G90 G17 G40 G91.1", "T1 M6", "F500"]
        self.straight()
        for _ in range(self.lines):
            roll = self.rnd.random()
            if roll < 0.04:
                self.emit("T%d M6" % self.rnd.choice(TOOLS))
            elif roll < 0.09:
                self.emit("F%d" % self.rnd.choice((50, 120, 333, 800, 2500)))
            elif roll < 0.14:
                self.incremental = not self.incremental
                self.emit("G91" if self.incremental else "G90")
            elif roll < 0.18:
                self.plane = 19 if self.plane == 17 else 17
                self.emit("G%d" % self.plane)
            elif roll < 0.48:
                self.straight()
            elif roll < 0.72:
                self.arc_ij()
            elif roll < 0.78:
                self.arc_ij(full=True)
            else:
                self.arc_r()
        self.emit("M2")
        return "\r\n".join(self.text) + "\r\n"


CALL = re.compile(r"(STRAIGHT_TRAVERSE|STRAIGHT_FEED|ARC_FEED|SELECT_PLANE|SET_FEED_RATE|"
                  r"CHANGE_TOOL|SELECT_TOOL)\((.*)\)")
PLANES = {"CANON_PLANE_XY": (0, 1, 2), "CANON_PLANE_YZ": (1, 2, 0), "CANON_PLANE_XZ": (2, 0, 1)}


def reference(path, tool_table):
    """Rapid length, feed length and minutes per tool from rs274's canonical moves."""
    out = subprocess.run(["rs274", "-t", tool_table, "-g", path, "/dev/stdout"], check=True,
                         capture_output=True, text=True).stdout
    pos = [0.0, 0.0, 0.0]
    plane = PLANES["CANON_PLANE_XY"]
    feed = 0.0
    tool = None
    selected = None
    rapid = feed_length = 0.0
    minutes = {}
    for row in out.splitlines():
        m = CALL.search(row)
        if not m:
            continue
        name, args = m.group(1), m.group(2)
        if name == "SELECT_PLANE":
            plane = PLANES[args]
            continue
        if name == "SET_FEED_RATE":
            feed = float(args)
            continue
        if name == "SELECT_TOOL":
            selected = int(args)
            continue
        if name == "CHANGE_TOOL":
            tool = selected
            continue
        v = [float(a) for a in args.split(",")]
        if name == "STRAIGHT_TRAVERSE":
            rapid += math.dist(pos, v[0:3])
            pos = v[0:3]
            continue
        if name == "STRAIGHT_FEED":
            length = math.dist(pos, v[0:3])
            end = v[0:3]
        else:
            first, second, third = plane
            e1, e2, c1, c2, rotation, axis_end = v[0:6]
            s1, s2 = pos[first], pos[second]
            radius = math.hypot(s1 - c1, s2 - c2)
            a0 = math.atan2(s2 - c2, s1 - c1)
            a1 = math.atan2(e2 - c2, e1 - c1)
            sweep = (a1 - a0) if rotation > 0 else (a0 - a1)
            sweep %= 2 * math.pi
            if sweep < 1e-9:
                sweep += 2 * math.pi
            sweep += (abs(rotation) - 1) * 2 * math.pi
            height = axis_end - pos[third]
            length = math.hypot(radius * sweep, height)
            end = [0.0, 0.0, 0.0]
            end[first], end[second], end[third] = e1, e2, axis_end
        feed_length += length
        minutes[tool] = minutes.get(tool, 0.0) + (length / feed if feed > 0 else 0.0)
        pos = end
    return rapid, feed_length, minutes


def ours(bench, ini, path, out, env):
    result = subprocess.run([bench, "--dialect", "dina", "--ini", ini, "--out", out, path],
                            check=True, capture_output=True, text=True, env=env).stdout
    tools, totals = {}, {}
    for row in result.splitlines():
        f = row.split("\t")
        if f[0] == "tool":
            tools[f[1]] = float(f[3])
        elif f[0] in ("rapid", "feed", "time"):
            totals[f[0]] = float(f[1])
    return tools, totals


def close(a, b):
    return abs(a - b) <= RELATIVE * max(abs(a), abs(b)) or abs(a - b) < 1e-9


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--bench", default=os.path.join(here, "..", "..", "build", "bench",
                                                        "report_bench"))
    parser.add_argument("--programs", type=int, default=40)
    parser.add_argument("--lines", type=int, default=300)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--keep", help="folder that keeps the programs of failed checks")
    args = parser.parse_args()
    if not shutil.which("rs274"):
        sys.exit("rs274 not found (Debian package linuxcnc-uspace)")

    work = tempfile.mkdtemp(prefix="runtime_check_")
    ini = os.path.join(work, "check.ini")
    with open(ini, "w", newline="") as f:
        f.write(cnc_check.SETTINGS)
    tool_table = os.path.join(work, "tools.tbl")
    with open(tool_table, "w") as f:
        f.write("".join("T%d P%d Z0 D10\n" % (t, t) for t in TOOLS))
    env = dict(os.environ, QUARN_DATA_DIR=work + "/")

    rnd = random.Random(args.seed)
    failed = 0
    compared = 0
    worst = 0.0
    for p in range(args.programs):
        text = ToolGenerator(rnd, args.lines).program()
        path = os.path.join(work, "p%03d.ngc" % p)
        with open(path, "w", newline="") as f:
            f.write(text)
        rapid, feed_length, minutes = reference(path, tool_table)
        tools, totals = ours(args.bench, ini, path, os.path.join(work, "report.htm"), env)
        faults = []
        expected = {"%d" % t: m for t, m in minutes.items() if t is not None}  # layers are tool numbers
        pairs = [("rapid", totals.get("rapid"), rapid), ("feed", totals.get("feed"), feed_length),
                 ("time", totals.get("time"), sum(minutes.values()))]
        for name in sorted(set(expected) | set(tools)):
            pairs.append((name, tools.get(name, 0.0), expected.get(name, 0.0)))
        for name, mine, theirs in pairs:
            compared += 1
            if mine is None or not close(mine, theirs):
                faults.append("%s: %s, reference %s" % (name, mine, theirs))
            elif theirs:
                worst = max(worst, abs(mine - theirs) / abs(theirs))
        if faults:
            failed += 1
            print("program %d: %s" % (p, "; ".join(faults)))
            if args.keep:
                os.makedirs(args.keep, exist_ok=True)
                shutil.copy(path, args.keep)
    shutil.rmtree(work)
    print("%d programs, %d figures compared, largest relative difference %.2e, "
          "%d programs with differences" % (args.programs, compared, worst, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
