#!/usr/bin/env python3
"""Checks QUARN's HPGL export against hp2xx (Debian package hp2xx) and QUARN's own reader.

Each source (NC programs of every dialect, the HPGL sample, DXF drawings of up to eight
layers) is read with `interpret_bench --dump` (its XY drawing: the moves with the pen down,
in millimetres) and exported with `export_bench --to hpgl` in each arc form: arc and circle
commands, lines by a chord deviation, lines by a count per circle. Then, per export:
  - hp2xx reads it with "HPGL command(s) ignored: 0" and "Unexpected event(s): 0";
  - no CI stands after a PD without a PU between them (a circle never begins with the pen
    down, which would leave a dot at its centre);
  - every segment hp2xx draws (`hp2xx -t -m hpgl`, shifted back by its coordinate range)
    lies on a drawn element of the source of the same pen: both ends and the middle within
    0.03 mm plus the chord allowance, which is the export's own chord (the writer's segment
    count repeated here) or hp2xx's 5 degree chords of AA and CI;
  - every drawn element of the source is drawn: points along it (ends, middle, and every
    few degrees of an arc) lie within the same tolerance of a segment of hp2xx;
  - the command form read back with QUARN's HPGL reader at the same factor gives the
    source's drawn elements in order: kind, ends, centres and radii within 0.001 mm plus
    r * 3e-5 (the readers' 0.001 degrees on Angle2), Z 0, each on "Pen" + its layer row
    (rows in order of first appearance).
A small arc below 0.01 rad written as lines is drawn as nothing, as the writer says, and
is not looked for.

Dev check only, not run by CI; the DXF drawings are made with the system Python's ezdxf:
    /usr/bin/python3 tools/devcheck/hpgl_export_check.py [--build build] [--lines N]
"""
import argparse
import math
import os
import random
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SCALE = 40.0            # plotter units per mm: the shipped HPGLFactor 0.025
TOL_MM = 0.03
HP2XX_CHORD_DEG = 5.0
FORMS = ["commands", "deviation:0.02", "count:72", "count:6"]


def run(cmd):
    return subprocess.run(cmd, check=True, capture_output=True, text=True,
                          errors="replace")


# ---------------------------------------------------------------- sources

GCODE_EXTRA = """G90 G17 G21
T1 M6
S1000 M3
G0 X0 Y0 Z5
G1 Z-1 F200
G1 X20 Y0
G2 X30 Y10 I0 J10
G3 X40 Y20 R10
G2 X40 Y20 I0 J-7.5
G3 X40 Y20 I5 J5
G1 X50 Y20 Z-2
G3 X60 Y30 I0 J10 Z-3
G0 Z5
T2 M6
G0 X100 Y100
G1 Z-1
G91 G1 X10 Y0
G2 X10 Y-10 I0 J-10
G3 X-20 Y0 I-10 J0
G90 G0 Z5
T3 M6
G0 X-20 Y-20
G1 Z-1
G3 X-20 Y-20 I20 J0
G2 X-10 Y-10 R-15
G1 X-20 Y-20
G0 Z20
M30
"""


def make_dxf(path, seed, entities, layers=8):
    import ezdxf  # system package python3-ezdxf
    rnd = random.Random(seed)
    doc = ezdxf.new("R12")
    msp = doc.modelspace()
    names = ["L%d" % i for i in range(1, layers + 1)]
    for i, name in enumerate(names):
        doc.layers.new(name, dxfattribs={"color": i + 1})
    for _ in range(entities):
        layer = rnd.choice(names)
        c = rnd.random()
        x, y = rnd.uniform(-200, 200), rnd.uniform(-150, 150)
        if c < 0.4:
            msp.add_line((x, y), (x + rnd.uniform(-60, 60), y + rnd.uniform(-60, 60)),
                         dxfattribs={"layer": layer})
        elif c < 0.7:
            a = rnd.uniform(0, 360)
            msp.add_arc((x, y), rnd.uniform(0.2, 80), a, a + rnd.uniform(5, 350),
                        dxfattribs={"layer": layer})
        elif c < 0.85:
            msp.add_circle((x, y), rnd.uniform(0.3, 60), dxfattribs={"layer": layer})
        else:
            pts = [(x + rnd.uniform(-40, 40), y + rnd.uniform(-40, 40), 0, 0,
                    rnd.choice([0, 0, 0.5, -0.7, 1.0])) for _ in range(rnd.randint(2, 6))]
            msp.add_polyline2d([(p[0], p[1]) for p in pts], format="xy",
                               dxfattribs={"layer": layer})
            pl = msp.query("POLYLINE")[-1]
            for v, p in zip(pl.vertices, pts):
                v.dxf.bulge = p[4]
            if rnd.random() < 0.5:
                pl.close(True)
    doc.saveas(path)


def sources(work, build, lines):
    out = []
    samples = os.path.join(ROOT, "data", "Samples")
    for name, dialect in [("plate_dina.nc", "dina"), ("shaft_dinb.mpf", "dinb"),
                          ("flange_dinc.iso", "dinc"), ("contour_heidenhain.h", "heidenhain"),
                          ("frame_iselncp.ncp", "iselncp"), ("pens_hpgl.plt", "hpgl"),
                          ("layers_dxf.dxf", "dxf")]:
        out.append((os.path.join(samples, name), dialect))
    extra = os.path.join(work, "extra.nc")
    with open(extra, "w", newline="\r\n") as f:
        f.write(GCODE_EXTRA)
    out.append((extra, "dinb"))
    gen = os.path.join(work, "generated.nc")
    run([os.path.join(build, "bench", "interpret_bench"), "--generate", "gcode", str(lines), gen])
    out.append((gen, "dina"))
    for seed in (1, 2, 3):
        path = os.path.join(work, "drawing%d.dxf" % seed)
        make_dxf(path, seed, 150)
        out.append((path, "dxf"))
    return out


# ---------------------------------------------------------------- reading

def dump(build, dialect, path):
    text = run([os.path.join(build, "bench", "interpret_bench"), "--dialect", dialect,
                "--dump", path]).stdout
    rows, order = [], {}
    for line in text.splitlines()[1:]:
        f = line.split("\t")
        layer = f[13]
        order.setdefault(layer, len(order) + 1)
        rows.append({"kind": f[1], "x1": float(f[2]), "y1": float(f[3]), "z1": float(f[4]),
                     "x2": float(f[5]), "y2": float(f[6]), "z2": float(f[7]),
                     "cx": float(f[8]), "cy": float(f[9]), "r": float(f[11]),
                     "cw": f[12] == "1", "layer": layer, "row": order[layer],
                     "rapid": f[15] == "1"})
    return rows


def drawn(rows):
    return [e for e in rows if not e["rapid"] and
            (e["kind"] != "S" or e["x1"] != e["x2"] or e["y1"] != e["y2"])]


def angle(cx, cy, x, y):
    return math.degrees(math.atan2(y - cy, x - cx)) % 360.0


def arc_range(e):
    """Counter-clockwise start angle and sweep in degrees."""
    if e["kind"] == "K":
        return 0.0, 360.0
    a = angle(e["cx"], e["cy"], e["x1"], e["y1"])
    b = angle(e["cx"], e["cy"], e["x2"], e["y2"])
    if e["cw"]:
        a, b = b, a
    sweep = (b - a) % 360.0
    if sweep < 1e-9:
        sweep = 360.0
    return a, sweep


def chord_allowance(e, form):
    """How far the drawing of the element may lie inside its arc, in mm."""
    if e["kind"] == "S":
        return 0.0
    r = e["r"]
    _, sweep = arc_range(e)
    s = math.radians(sweep)
    if form == "commands":
        step = math.radians(HP2XX_CHORD_DEG)
    elif form.startswith("deviation:"):
        dev = float(form.split(":")[1])
        x = max(-1.0, min(1.0, (r - dev) / r)) if r > 0 else -1.0
        d0 = 2 * math.acos(x)
        n = round(s / d0) if d0 > 0 else 1
        n = (n or 1) + 1
        step = s / n
    else:
        # The writer's sweep comes from the element's angles, this one from its ends: a
        # count at a tie may round either way, so the fewer lines are allowed for.
        per = float(form.split(":")[1]) / (2 * math.pi)
        n = max(1, min(round((s - 1e-6) * per), round((s + 1e-6) * per)))
        step = s / n
    return r * (1 - math.cos(min(step, math.pi) / 2))


def hp2xx_stats(path):
    text = subprocess.run(["hp2xx", "-t", "-m", "hpgl", "-f", "/dev/null", path],
                          capture_output=True, text=True, errors="replace").stderr
    ignored = re.search(r"command\(s\) ignored:\s*(\d+)", text)
    unexpected = re.search(r"Unexpected event\(s\):\s*(\d+)", text)
    rng = re.search(r"Coordinate range: \(([-\d.e]+), ([-\d.e]+)\)", text)
    return (int(ignored.group(1)) if ignored else -1,
            int(unexpected.group(1)) if unexpected else -1,
            (float(rng.group(1)), float(rng.group(2))) if rng else (0.0, 0.0))


def hp2xx_segments(path, origin):
    """hp2xx moves the picture's lower left corner (origin) to 0, 0 and writes the first
    move without its start: the pen starts at the plotter's 0, 0, shifted alike."""
    out = run(["hp2xx", "-q", "-t", "-m", "hpgl", "-f", "-", path]).stdout
    shift = origin
    segs, pen, x, y = [], 1, -origin[0], -origin[1]
    for cmd in out.replace("\n", "").split(";"):
        if cmd.startswith("SP"):
            pen = int(float(cmd[2:] or 0))
        elif cmd.startswith("PU") and len(cmd) > 2:
            x, y = (float(v) for v in cmd[2:].split(","))
        elif cmd.startswith("PD") and len(cmd) > 2:
            nx, ny = (float(v) for v in cmd[2:].split(","))
            segs.append(((x + shift[0]) / SCALE, (y + shift[1]) / SCALE,
                         (nx + shift[0]) / SCALE, (ny + shift[1]) / SCALE, pen))
            x, y = nx, ny
    return [s for s in segs if math.hypot(s[2] - s[0], s[3] - s[1]) > 0.002]


def circle_after_pen_down(path):
    down, faults = False, 0
    with open(path, encoding="cp1252") as f:
        for line in f:
            cmd = line.strip()
            if cmd.startswith("PD"):
                down = True
            elif cmd.startswith("PU"):
                down = False
            elif cmd.startswith("CI") and down:
                faults += 1
    return faults


# ---------------------------------------------------------------- geometry

class Grid:
    def __init__(self, cell):
        self.cell, self.cells = cell, {}

    def add(self, box, item):
        c = self.cell
        for gx in range(math.floor(box[0] / c), math.floor(box[2] / c) + 1):
            for gy in range(math.floor(box[1] / c), math.floor(box[3] / c) + 1):
                self.cells.setdefault((gx, gy), []).append(item)

    def near(self, x, y):
        return self.cells.get((math.floor(x / self.cell), math.floor(y / self.cell)), ())


def seg_dist(px, py, s):
    x1, y1, x2, y2 = s[0], s[1], s[2], s[3]
    dx, dy = x2 - x1, y2 - y1
    l2 = dx * dx + dy * dy
    t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((px - x1) * dx + (py - y1) * dy) / l2))
    return math.hypot(px - (x1 + t * dx), py - (y1 + t * dy))


def elem_dist(px, py, e):
    if e["kind"] == "S":
        return seg_dist(px, py, (e["x1"], e["y1"], e["x2"], e["y2"]))
    a0, sweep = arc_range(e)
    a = angle(e["cx"], e["cy"], px, py)
    if (a - a0) % 360.0 <= sweep + 1e-6:
        return abs(math.hypot(px - e["cx"], py - e["cy"]) - e["r"])
    ends = [(e["x1"], e["y1"]), (e["x2"], e["y2"])]
    return min(math.hypot(px - x, py - y) for x, y in ends)


def elem_box(e, pad):
    if e["kind"] == "S":
        xs, ys = (e["x1"], e["x2"]), (e["y1"], e["y2"])
    else:
        xs = (e["cx"] - e["r"], e["cx"] + e["r"])
        ys = (e["cy"] - e["r"], e["cy"] + e["r"])
    return (min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad)


def sample_points(e, form):
    if e["kind"] == "S":
        return [(e["x1"], e["y1"]), ((e["x1"] + e["x2"]) / 2, (e["y1"] + e["y2"]) / 2),
                (e["x2"], e["y2"])]
    a0, sweep = arc_range(e)
    if form != "commands" and math.radians(sweep) < 0.01:
        return []
    n = max(2, int(sweep / 3) + 1)
    return [(e["cx"] + e["r"] * math.cos(math.radians(a0 + sweep * k / n)),
             e["cy"] + e["r"] * math.sin(math.radians(a0 + sweep * k / n))) for k in range(n + 1)]


# ---------------------------------------------------------------- checks

def check(build, source, dialect, form, work, index):
    problems = []
    out = os.path.join(work, "out%d.plt" % index)
    res = subprocess.run([os.path.join(build, "bench", "export_bench"), "--from", dialect,
                          "--to", "hpgl", "--arcs", form, source, out],
                         capture_output=True, text=True)
    if res.returncode != 0:
        return ["export failed: " + res.stderr.strip()]
    ignored, unexpected, origin = hp2xx_stats(out)
    if ignored != 0 or unexpected != 0:
        problems.append("hp2xx: %d ignored, %d unexpected" % (ignored, unexpected))
    if circle_after_pen_down(out):
        problems.append("a circle begins with the pen down")
    src = drawn(dump(build, dialect, source))
    segs = hp2xx_segments(out, origin)
    tol = TOL_MM

    # Every drawn segment of hp2xx lies on an element of its pen.
    egrid = Grid(5.0)
    for i, e in enumerate(src):
        egrid.add(elem_box(e, tol + chord_allowance(e, form) + 0.01), i)
    bad = 0
    for s in segs:
        pts = [(s[0], s[1]), ((s[0] + s[2]) / 2, (s[1] + s[3]) / 2), (s[2], s[3])]
        ok = False
        for i in egrid.near(*pts[1]):
            e = src[i]
            if e["row"] != s[4]:
                continue
            allow = tol + chord_allowance(e, form)
            if all(elem_dist(px, py, e) <= allow for px, py in pts):
                ok = True
                break
        if not ok:
            bad += 1
            if bad <= 3:
                problems.append("segment (%.4f, %.4f) -> (%.4f, %.4f) pen %d on no element"
                                % s)
    if bad > 3:
        problems.append("... %d segments on no element" % bad)

    # Every drawn element of the source is drawn.
    sgrid = Grid(5.0)
    pad = tol + max([chord_allowance(e, form) for e in src] + [0.0]) + 0.01
    for i, s in enumerate(segs):
        sgrid.add((min(s[0], s[2]) - pad, min(s[1], s[3]) - pad,
                   max(s[0], s[2]) + pad, max(s[1], s[3]) + pad), i)
    missing = 0
    for e in src:
        allow = tol + chord_allowance(e, form)
        for px, py in sample_points(e, form):
            if not any(segs[i][4] == e["row"] and seg_dist(px, py, segs[i]) <= allow
                       for i in sgrid.near(px, py)):
                missing += 1
                if missing <= 3:
                    problems.append("%s element (%.4f, %.4f) -> (%.4f, %.4f) not drawn at "
                                    "(%.4f, %.4f)" % (e["kind"], e["x1"], e["y1"], e["x2"],
                                                      e["y2"], px, py))
                break
    if missing > 3:
        problems.append("... %d elements not drawn" % missing)

    # The command form read back by the HPGL reader.
    if form == "commands":
        back = drawn(dump(build, "hpgl", out))
        if len(back) != len(src):
            problems.append("read back %d drawn elements, source %d" % (len(back), len(src)))
        for k, (a, b) in enumerate(zip(src, back)):
            t = 0.001 + a["r"] * 3e-5
            fault = None
            if a["kind"] != b["kind"]:
                fault = "kind %s, expected %s" % (b["kind"], a["kind"])
            elif b["layer"] != "Pen%d" % a["row"]:
                fault = "layer %s, expected Pen%d" % (b["layer"], a["row"])
            elif b["z1"] != 0 or b["z2"] != 0:
                fault = "Z kept"
            elif a["kind"] != "K" and max(abs(a[c] - b[c]) for c in ("x1", "y1", "x2", "y2")) > t:
                fault = "ends differ"
            elif a["kind"] != "S" and (max(abs(a[c] - b[c]) for c in ("cx", "cy", "r")) > t or
                                       (a["kind"] == "B" and a["cw"] != b["cw"])):
                fault = "centre, radius or direction differ"
            if fault:
                problems.append("read back element %d: %s (%s / %s)" % (k + 1, fault, a, b))
                break
    return problems, len(segs), len(src)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--lines", type=int, default=20000,
                    help="lines of the generated G-code program")
    args = ap.parse_args()
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        index = 0
        for source, dialect in sources(work, args.build, args.lines):
            for form in FORMS:
                index += 1
                result = check(args.build, source, dialect, form, work, index)
                if isinstance(result, list):
                    problems, nsegs, nsrc = result, 0, 0
                else:
                    problems, nsegs, nsrc = result
                name = os.path.basename(source)
                status = "ok" if not problems else "FAIL"
                print("%-22s %-10s %-15s %6d elements %8d segments  %s"
                      % (name, dialect, form, nsrc, nsegs, status))
                for p in problems:
                    print("    " + p)
                failures += bool(problems)
    print("failures: %d" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
