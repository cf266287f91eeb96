#!/usr/bin/env python3
"""Checks the DXF export with ezdxf (Debian package python3-ezdxf).

Sources: G-code programs (rapids, feed moves, arcs, helices, full circles, several tools)
and R12 drawings made with ezdxf (lines, arcs, circles and open and closed polylines with
bulges, every entity with its own colour). Each source is exported with
`export_bench --to dxf` several ways: rapids shown, rapids hidden, and one layer hidden.
Every export must read in ezdxf with `audit()` finding no error, and its entities, in
order, must be the source's visible elements as QUARN reads them (`interpret_bench
--dump`): kind, layer (the rapid prefix and the tool for rapids), colour, LINE ends with
their Z, ARC centre, radius and end points, CIRCLE centre and radius. QUARN's DXF reader
must read the export back to the same elements.

Each source also goes out as a comma-separated, quoted table with "." and the header row,
with a layer name that a spreadsheet would take for a formula among the drawings' layers;
Python's csv module must read it as the header and one row per visible element (12 cells
and an empty one for a straight move, 18 for an arc or circle) with the kind, line, layer
and geometry of QUARN's reading. A development check, not run by CI:

    /usr/bin/python3 tools/devcheck/dxf_export_check.py [--build DIR] [--seed S]
"""
import argparse
import math
import os
import random
import subprocess
import sys
import tempfile

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
TOL = 1e-6


def ui_text(n):
    """UI text n of ENG as the program loads it from the plain file: "[n] " first."""
    with open(os.path.join(ROOT, "data", "Lang", "ENG.TXR"), encoding="cp1252",
              newline="") as f:
        return "[%d] %s" % (n, f.read().split("\r\n")[n - 1])


RAPID = ui_text(577)


def run(args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def dump(build, dialect, path):
    out = run([os.path.join(build, "bench", "interpret_bench"), "--dialect", dialect,
               "--dump", path])
    rows = []
    for line in out.splitlines()[1:]:
        f = line.split("\t")
        v = [float(x) for x in f[2:12]]
        if f[1] not in "SBK":
            continue
        rows.append({"line": int(f[0]), "kind": f[1], "p1": v[0:3], "p2": v[3:6],
                     "c": v[6:9], "r": v[9], "cw": f[12] == "1", "layer": f[13],
                     "rapid": f[15] == "1"})
    return rows


def expected(rows, colours, rapids, hidden_row):
    """The source's visible elements with their written layer and colour."""
    order = []
    for r in rows:
        if r["layer"] not in order:
            order.append(r["layer"])
    out = []
    for i, r in enumerate(rows):
        row = order.index(r["layer"]) + 1
        if row == hidden_row or (r["rapid"] and not rapids):
            continue
        e = dict(r)
        e["colour"] = colours[i]
        e["dxflayer"] = (RAPID if r["rapid"] else "") + r["layer"]
        out.append(e)
    return out


def close(a, b, n=3):
    return all(abs(a[i] - b[i]) <= TOL * max(1.0, abs(b[i])) for i in range(n))


def compare(exp, path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    problems = ["audit: %s" % e.message for e in auditor.errors]
    got = list(doc.modelspace())
    if len(got) != len(exp):
        problems.append("%d entities for %d elements" % (len(got), len(exp)))
    kinds = {"S": "LINE", "B": "ARC", "K": "CIRCLE"}
    for k, (e, g) in enumerate(zip(exp, got)):
        what = "entity %d (line %d)" % (k, e["line"])
        if g.dxftype() != kinds[e["kind"]]:
            problems.append("%s: %s for %s" % (what, g.dxftype(), e["kind"]))
            continue
        if g.dxf.layer != e["dxflayer"]:
            problems.append("%s: layer %r for %r" % (what, g.dxf.layer, e["dxflayer"]))
        if g.dxf.color != e["colour"]:
            problems.append("%s: colour %d for %d" % (what, g.dxf.color, e["colour"]))
        if e["kind"] == "S":
            if not (close(g.dxf.start, e["p1"]) and close(g.dxf.end, e["p2"])):
                problems.append("%s: %s-%s for %s-%s" % (what, tuple(g.dxf.start),
                                                          tuple(g.dxf.end), e["p1"], e["p2"]))
            continue
        if not close(g.dxf.center, e["c"]) or abs(g.dxf.radius - e["r"]) > TOL * max(1, e["r"]):
            problems.append("%s: centre %s r %g for %s r %g" % (what, tuple(g.dxf.center),
                                                               g.dxf.radius, e["c"], e["r"]))
            continue
        if e["kind"] == "B":
            # Counterclockwise from start to end: a clockwise arc runs from its end.
            first, last = (e["p2"], e["p1"]) if e["cw"] else (e["p1"], e["p2"])
            # The readers place an arc's end on its circle, not on the written point;
            # the bias is the distance of the written ends from the circle.
            bias = max(abs(math.hypot(p[0] - e["c"][0], p[1] - e["c"][1]) - e["r"])
                       for p in (first, last))
            # and the reader ends every arc 0.001 degrees late.
            tol = 1e-5 * max(1, e["r"]) + bias + e["r"] * math.radians(0.001)
            for name, a, b in (("start", g.start_point, first), ("end", g.end_point, last)):
                if math.hypot(a[0] - b[0], a[1] - b[1]) > tol:
                    problems.append("%s: %s %s for %s" % (what, name, tuple(a), b))
    return problems


def compare_read_back(build, exp, path):
    back = dump(build, "dxf", path)
    problems = []
    if len(back) != len(exp):
        return ["read back: %d elements for %d" % (len(back), len(exp))]
    for k, (e, b) in enumerate(zip(exp, back)):
        ok = b["kind"] == e["kind"] and b["layer"] == e["dxflayer"] and abs(b["r"] - e["r"]) < 1e-5
        if e["kind"] == "S":
            ok = ok and close(b["p1"], e["p1"]) and close(b["p2"], e["p2"])
        else:
            ok = ok and close(b["c"], e["c"], 2)
        if not ok:
            problems.append("read back %d: %s for %s" % (k, b, e))
    return problems


def gcode_program(rnd, n):
    lines = ["G21 G90 G17"]
    tools = 0
    for chunk in range(rnd.randint(2, 5)):
        tools += 1
        lines += ["T%d M6" % tools, "S%d M3" % rnd.randint(1000, 9000)]
        lines += ["G0 X%.3f Y%.3f Z5" % (rnd.uniform(-50, 50), rnd.uniform(-50, 50)),
                  "G1 Z-1.5 F%d" % rnd.randint(100, 900)]
        for _ in range(n):
            x, y = rnd.uniform(-100, 100), rnd.uniform(-100, 100)
            c = rnd.random()
            if c < 0.3:
                lines.append("G1 X%.4f Y%.4f Z%.4f" % (x, y, rnd.uniform(-5, 0)))
            elif c < 0.4:
                lines.append("G0 X%.4f Y%.4f Z%.4f" % (x, y, rnd.uniform(1, 5)))
            elif c < 0.8:
                lines.append("G%d X%.4f Y%.4f R%.4f" % (rnd.choice([2, 3]), x, y,
                                                       rnd.uniform(100, 200)))
            else:
                lines.append("G%d X%.4f Y%.4f I%.4f J%.4f Z%.3f" % (
                    rnd.choice([2, 3]), x, y, rnd.uniform(-20, 20), rnd.uniform(-20, 20),
                    rnd.uniform(-4, -1)))
        lines.append("G1 X10 Y0\nG2 X10 Y0 I-10 J0")  # a full circle
    lines.append("M30")
    return "\n".join(lines) + "\n"


def drawing(path, rnd):
    doc = ezdxf.new("R12")
    msp = doc.modelspace()
    layers = ["0", "KONTUR", "Bohrung", "gravur"]
    for name in layers[1:]:
        doc.layers.new(name)
    for _ in range(300):
        a = {"layer": rnd.choice(layers), "color": rnd.randint(1, 255)}
        c = rnd.random()
        p = lambda: (rnd.uniform(-300, 300), rnd.uniform(-300, 300))  # noqa: E731
        if c < 0.3:
            msp.add_line(p() + (rnd.uniform(-5, 5),), p() + (rnd.uniform(-5, 5),), dxfattribs=a)
        elif c < 0.5:
            msp.add_arc(p() + (0,), rnd.uniform(1, 100), rnd.uniform(0, 360),
                        rnd.uniform(0, 360), dxfattribs=a)
        elif c < 0.6:
            msp.add_circle(p() + (0,), rnd.uniform(1, 100), dxfattribs=a)
        else:
            points = [p() + (rnd.choice([0, 0, rnd.uniform(-1, 1)]),)
                      for _ in range(rnd.randint(2, 7))]
            msp.add_polyline2d(points, format="xyb", close=rnd.random() < 0.5, dxfattribs=a)
    doc.saveas(path)


def source_colours(build, dialect, src, tmp):
    """The colour of every element as QUARN reads the source: its table's colour column."""
    ini = os.path.join(tmp, "table.ini")
    # The shipped settings (the source is read with them) and the table's four keys.
    with open(os.path.join(ROOT, "data", "QUARN.INI"), "rb") as f:
        shipped = f.read()
    with open(ini, "wb") as f:
        f.write(shipped + b"\r\n[TabExport]\r\nSeparator=0\r\nCellFormat=2\r\nDelimiter=1"
                b"\r\nCaptions=0\r\n")
    out = os.path.join(tmp, "colours.txt")
    run([os.path.join(build, "bench", "export_bench"), "--from", dialect, "--ini", ini,
         "--to", "table", src, out])
    with open(out, encoding="cp1252", newline="") as f:
        return [int(row.split("\t")[4]) for row in f.read().split("\r\n") if row]


def table_problems(build, dialect, src, rows, tmp):
    import csv
    ini = os.path.join(tmp, "csv.ini")
    with open(os.path.join(ROOT, "data", "QUARN.INI"), "rb") as f:
        shipped = f.read()
    with open(ini, "wb") as f:
        f.write(shipped + b"\r\n[TabExport]\r\nSeparator=2\r\nCellFormat=1\r\nDelimiter=1"
                b"\r\nCaptions=1\r\n")
    out = os.path.join(tmp, "table.csv")
    run([os.path.join(build, "bench", "export_bench"), "--from", dialect, "--ini", ini,
         "--to", "table", src, out])
    with open(out, encoding="cp1252", newline="") as f:
        table = list(csv.reader(f))
    problems = []
    if len(table) != len(rows) + 1 or len(table[0]) != 18:
        return ["%d csv rows for %d elements and the header" % (len(table), len(rows))]
    for k, (r, cells) in enumerate(zip(rows, table[1:])):
        want = 13 if r["kind"] == "S" else 18
        if len(cells) != want or (want == 13 and cells[12] != ""):
            problems.append("row %d: %d cells %s" % (k, len(cells), cells))
            continue
        layer = r["layer"]
        if layer[:1] in "=+-@":
            layer = "'" + layer
        ok = (cells[0] == ("Strecke" if r["kind"] == "S" else "Bogen") and
              int(cells[1]) == r["line"] and cells[3] == layer and
              (cells[5] == "-1") == r["rapid"] and
              close([float(c) for c in cells[6:12]], r["p1"] + r["p2"], 6))
        if want == 18:
            ok = ok and close([float(c) for c in cells[12:15]], r["c"]) and \
                abs(float(cells[17]) - r["r"]) < 1e-6 * max(1, r["r"])
        if not ok:
            problems.append("row %d: %s for %s" % (k, cells, r))
    return problems


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--sources", type=int, default=4, help="sources of each kind")
    args = ap.parse_args()
    rnd = random.Random(args.seed)
    export = os.path.join(args.build, "bench", "export_bench")
    failed = total = 0
    with tempfile.TemporaryDirectory() as tmp:
        sources = []
        for i in range(args.sources):
            p = os.path.join(tmp, "program%d.nc" % i)
            with open(p, "w", newline="\r\n") as f:
                f.write(gcode_program(rnd, 60))
            sources.append(("dina", p))
            d = os.path.join(tmp, "drawing%d.dxf" % i)
            drawing(d, rnd)
            sources.append(("dxf", d))
        for dialect, src in sources:
            rows = dump(args.build, dialect, src)
            colours = source_colours(args.build, dialect, src, tmp)
            if len(colours) != len(rows):
                print("%s: %d table rows for %d elements" %
                      (os.path.basename(src), len(colours), len(rows)))
                failed += 1
                continue
            problems = table_problems(args.build, dialect, src, rows, tmp)
            total += 1
            failed += bool(problems)
            print("%-14s %-15s rows     %5d  %s" % (os.path.basename(src), "csv table", len(rows),
                                                      "ok" if not problems else
                                                      "%d problems" % len(problems)))
            for p in problems[:8]:
                print("    " + p)
            for label, extra, rapids, hidden in (("rapids shown", [], True, 0),
                                                 ("rapids hidden", ["--rapids-hidden"], False, 0),
                                                 ("layer 2 hidden", ["--hide", "2"], True, 2)):
                out = os.path.join(tmp, "out.dxf")
                run([export, "--from", dialect] + extra + ["--to", "dxf", src, out])
                exp = expected(rows, colours, rapids, hidden)
                problems = compare(exp, out) + compare_read_back(args.build, exp, out)
                total += 1
                failed += bool(problems)
                print("%-14s %-15s entities %5d  %s" % (os.path.basename(src), label, len(exp),
                                                          "ok" if not problems else
                                                          "%d problems" % len(problems)))
                for p in problems[:8]:
                    print("    " + p)
    print("%d of %d exports agree" % (total - failed, total))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
