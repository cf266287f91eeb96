#!/usr/bin/env python3
"""Compares QUARN's HPGL reader with hp2xx (Debian package hp2xx).

Each plot file is read twice: by the reader, through `interpret_bench --dump` with a scale
factor of 1 (plotter units), and by `hp2xx -t -m hpgl`, which writes what it draws as
absolute pen-up and pen-down moves. hp2xx shifts the picture so that its lower left corner
is the origin, and draws arcs and circles as chords; the check therefore
  - finds the shift from the first drawn point,
  - wants every pen-down straight element of the reader as a drawn segment of hp2xx (same
    end points, same pen), every arc and circle with its end points among hp2xx's points
    and hp2xx's chords of it on its circle,
  - and wants every drawn segment of hp2xx explained by one of the reader's elements.

Plot files: the given ones, or (by default) the sample and a set of random programs made
with PU/PD/PA/PR/SP/AA/AR/CI, one command per line as the file open leaves them; the
parameters are separated by a comma, blanks or both, and some PU/PD lists are wrapped over
several lines without a ";" as plotter drivers write them.

Dev check only, not run by CI:
    python3 tools/devcheck/hpgl_check.py [--bench build/bench/interpret_bench] [FILE...]
"""
import argparse
import math
import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
# Plotter units. hp2xx computes in single precision, so far from the origin and after arcs
# its points are off by a few thousandths of a unit per ten thousand.
TOL = 0.05
REL_TOL = 1e-6


def generate(path, seed, commands):
    """A random plot: pens 1 to 4, absolute and relative moves, arcs and circles."""
    rnd = random.Random(seed)
    out = ["IN;", "SP1;", "PA;", "PU0,0;"]
    relative = False
    for _ in range(commands):
        c = rnd.random()
        if c < 0.05:
            out.append("SP%d;" % rnd.randint(1, 4))
        elif c < 0.10:
            relative = rnd.random() < 0.5
            out.append("PR;" if relative else "PA;")
        elif c < 0.55 or c < 0.70:
            pen = "PD" if c < 0.55 else "PU"
            pairs = rnd.randint(1, 4)
            nums = []
            for _ in range(pairs):
                if relative:
                    nums += [rnd.randint(-800, 800), rnd.randint(-800, 800)]
                else:
                    nums += [rnd.randint(0, 20000), rnd.randint(0, 15000)]
            # A comma, blanks or both between two parameters are one separator.
            seps = [rnd.choice([",", ",", ", ", " ,", " ", " , "]) for _ in nums[1:]]
            text = pen + str(nums[0]) + "".join(sep + str(n) for sep, n in zip(seps, nums[1:]))
            if len(nums) > 2 and rnd.random() < 0.3:
                # Wrapped after a pair or inside one; the line break separates.
                cut = rnd.randint(1, len(nums) - 1)
                head = pen + str(nums[0]) + "".join(
                    sep + str(n) for sep, n in zip(seps[:cut - 1], nums[1:cut]))
                tail = "".join(sep + str(n) for sep, n in zip(seps[cut:], nums[cut + 1:]))
                out.append(head + rnd.choice(["", ","]))
                out.append(str(nums[cut]) + tail + ";")
            else:
                out.append(text + ";")
        elif c < 0.80:
            out.append("PD;")
            out.append("AA%d,%d,%d;" % (rnd.randint(0, 20000), rnd.randint(0, 15000),
                                         rnd.choice([-1, 1]) * rnd.randint(10, 350)))
        elif c < 0.90:
            out.append("PD;")
            out.append("AR%d,%d,%d;" % (rnd.randint(-900, 900), rnd.randint(-900, 900),
                                         rnd.choice([-1, 1]) * rnd.randint(10, 350)))
        else:
            out.append("PD;")
            out.append("CI%d;" % rnd.randint(50, 2000))
    out.append("PU;")
    out.append("SP0;")
    with open(path, "wb") as f:
        f.write(("\r\n".join(out) + "\r\n").encode("cp1252"))


def read_ours(bench, ini, path):
    out = subprocess.run([bench, "--dialect", "hpgl", "--ini", ini, "--dump", path],
                         check=True, capture_output=True, text=True).stdout
    rows = []
    for line in out.splitlines()[1:]:
        f = line.split("\t")
        rows.append({
            "line": int(f[0]), "kind": f[1],
            "x1": float(f[2]), "y1": float(f[3]), "x2": float(f[5]), "y2": float(f[6]),
            "cx": float(f[8]), "cy": float(f[9]), "r": float(f[11]),
            "cw": f[12] == "1", "pen": int(f[13][3:]) if f[13].startswith("Pen") else -1,
            "rapid": f[15] == "1",
        })
    return rows


def read_hp2xx(path):
    out = subprocess.run(["hp2xx", "-q", "-t", "-m", "hpgl", "-f", "-", path],
                         check=True, capture_output=True, text=True).stdout
    segments = []
    pen = 1
    x = y = 0.0
    for cmd in out.replace("\n", "").split(";"):
        if cmd.startswith("SP"):
            pen = int(float(cmd[2:] or 0))
        elif cmd.startswith("PU") and len(cmd) > 2:
            x, y = (float(v) for v in cmd[2:].split(","))
        elif cmd.startswith("PD") and len(cmd) > 2:
            nx, ny = (float(v) for v in cmd[2:].split(","))
            segments.append((x, y, nx, ny, pen))
            x, y = nx, ny
    return segments


def near(a, b, tol=TOL):
    tol += REL_TOL * max(abs(a[0]), abs(a[1]))
    return abs(a[0] - b[0]) <= tol and abs(a[1] - b[1]) <= tol


def check(bench, ini, path):
    ours = [e for e in read_ours(bench, ini, path) if not e["rapid"]]
    theirs = [s for s in read_hp2xx(path)
              if abs(s[0] - s[2]) > TOL or abs(s[1] - s[3]) > TOL]
    if not ours and not theirs:
        return 0, 0, []
    problems = []

    grid = {}
    for i, s in enumerate(theirs):
        for px, py in ((s[0], s[1]), (s[2], s[3])):
            grid.setdefault((round(px), round(py)), []).append(i)

    def candidates(px, py):
        found = set()
        for gx in (round(px) - 1, round(px), round(px) + 1):
            for gy in (round(py) - 1, round(py), round(py) + 1):
                found.update(grid.get((gx, gy), ()))
        return found

    def is_point(px, py):
        return any(near((px, py), theirs[i][:2], 0.05) or near((px, py), theirs[i][2:4], 0.05)
                   for i in candidates(px, py))

    # The shift hp2xx applied: the one that brings most of our segment ends onto theirs.
    points = [(s[0], s[1]) for s in theirs[:200]]
    first = next(((e["x1"], e["y1"]) for e in ours), (0, 0))
    best, best_hits = (0.0, 0.0), -1
    probe = ours[:40]
    for p in [(first[0], first[1])] + points:
        dx, dy = p[0] - first[0], p[1] - first[1]
        hits = sum(1 for e in probe if is_point(e["x1"] + dx, e["y1"] + dy))
        if hits > best_hits:
            best, best_hits = (dx, dy), hits
    dx, dy = best

    explained = [False] * len(theirs)
    for e in ours:
        a = (e["x1"] + dx, e["y1"] + dy)
        b = (e["x2"] + dx, e["y2"] + dy)
        if e["kind"] == "S":
            if near(a, b):
                continue
            hit = None
            for i in candidates(*a):
                s = theirs[i]
                if ((near(a, s[:2]) and near(b, s[2:4])) or (near(b, s[:2]) and near(a, s[2:4]))):
                    hit = i
                    break
            if hit is None:
                problems.append("line %d: segment %s-%s not drawn by hp2xx" % (e["line"], a, b))
            else:
                explained[hit] = True
                if theirs[hit][4] != e["pen"]:
                    problems.append("line %d: pen %d, hp2xx pen %d" %
                                    (e["line"], e["pen"], theirs[hit][4]))
        else:
            c = (e["cx"] + dx, e["cy"] + dy)
            r = abs(e["r"])
            tol = 0.002 * r + TOL
            for end in (a, b):
                if not any(near(end, (theirs[i][0], theirs[i][1]), 0.05) or
                           near(end, (theirs[i][2], theirs[i][3]), 0.05)
                           for i in candidates(*end)):
                    problems.append("line %d: arc end %s not among hp2xx's points" %
                                    (e["line"], end))
            for i, s in enumerate(theirs):
                if explained[i]:
                    continue
                if (abs(math.hypot(s[0] - c[0], s[1] - c[1]) - r) <= tol and
                        abs(math.hypot(s[2] - c[0], s[3] - c[1]) - r) <= tol):
                    explained[i] = True
    for i, s in enumerate(theirs):
        if not explained[i]:
            problems.append("hp2xx draws %s-%s that no element explains" % (s[:2], s[2:4]))
    return len(ours), len(theirs), problems


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--bench", default=os.path.join(ROOT, "build", "bench", "interpret_bench"))
    ap.add_argument("--programs", type=int, default=12, help="random programs to make")
    ap.add_argument("--commands", type=int, default=300, help="commands per random program")
    ap.add_argument("files", nargs="*")
    args = ap.parse_args()

    with tempfile.TemporaryDirectory() as tmp:
        ini = os.path.join(tmp, "QUARN.INI")
        with open(ini, "w") as f:
            f.write("[App]\nHPGLFactor=1\n")
        files = list(args.files)
        if not files:
            files.append(os.path.join(ROOT, "data", "Samples", "pens_hpgl.plt"))
            for seed in range(args.programs):
                p = os.path.join(tmp, "random%02d.plt" % seed)
                generate(p, seed, args.commands)
                files.append(p)
        failed = 0
        for path in files:
            n_ours, n_theirs, problems = check(args.bench, ini, path)
            status = "ok" if not problems else "%d differences" % len(problems)
            print("%-40s elements %5d  hp2xx segments %6d  %s" %
                  (os.path.basename(path), n_ours, n_theirs, status))
            for p in problems[:10]:
                print("    " + p)
            failed += bool(problems)
        print("%d of %d files agree" % (len(files) - failed, len(files)))
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
