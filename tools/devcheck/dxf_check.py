#!/usr/bin/env python3
"""Compares QUARN's DXF reader with ezdxf (Debian package python3-ezdxf).

Each drawing is read twice: by the reader, through `interpret_bench --dump`, and by ezdxf,
whose LINE, ARC and CIRCLE entities of the model space and the segments of its POLYLINE
entities (ezdxf's virtual entities: a line or an arc per segment, bulges and the closing
segment included) are taken in world coordinates. Both lists are compared as sets: every
element of the reader must match one entity of ezdxf of the same kind and layer (lines by
their end points, arcs by centre, radius and the pair of end points, circles by centre and
radius) and every entity of ezdxf one element. Polyline segments are compared in X and Y
only: the reader keeps a vertex's own height, ezdxf the polyline's elevation.

Drawings: the given ones, or (by default) the sample and a set of random R12 drawings made
with ezdxf: many layers with colours, lines, arcs and circles (some seen from below, with
extrusion 0,0,-1, and some at a height), open and closed polylines with bulges (some with
vertices on another layer than their header, whose layer the segments keep), entities of
the paper space, which are not drawn over the model, and entities the reader passes over
(TEXT, POINT).

Dev check only, not run by CI; needs the system Python that has ezdxf:
    /usr/bin/python3 tools/devcheck/dxf_check.py [--bench build/bench/interpret_bench] [FILE...]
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


def generate(path, seed, entities):
    rnd = random.Random(seed)
    doc = ezdxf.new("R12")
    msp = doc.modelspace()
    layers = ["0"]
    for i in range(rnd.randint(3, 40)):
        name = "L%02d_%s" % (i, rnd.choice(["KONTUR", "Bohrung", "gravur", "X"]))
        doc.layers.new(name, dxfattribs={"color": rnd.randint(1, 255)})
        layers.append(name)

    def coord():
        return rnd.uniform(-500, 500)

    for _ in range(entities):
        attribs = {"layer": rnd.choice(layers)}
        if rnd.random() < 0.3:
            attribs["color"] = rnd.choice([0, 256, rnd.randint(1, 255)])
        c = rnd.random()
        below = rnd.random() < 0.2
        if below:
            attribs["extrusion"] = (0, 0, -1)
        z = rnd.choice([0.0, 0.0, rnd.uniform(-20, 20)])
        if c < 0.35:
            attribs.pop("extrusion", None)
            msp.add_line((coord(), coord(), z), (coord(), coord(), rnd.choice([z, coord()])),
                         dxfattribs=attribs)
        elif c < 0.55:
            msp.add_arc((coord(), coord(), z), rnd.uniform(0.5, 200), rnd.uniform(-400, 760),
                        rnd.uniform(-400, 760), dxfattribs=attribs)
        elif c < 0.70:
            msp.add_circle((coord(), coord(), z), rnd.uniform(0.5, 200), dxfattribs=attribs)
        elif c < 0.90:
            attribs.pop("extrusion", None)
            points = [(coord(), coord(), rnd.choice([0, 0, rnd.uniform(-2, 2)]))
                      for _ in range(rnd.randint(2, 8))]
            polyline = msp.add_polyline2d(points, format="xyb", close=rnd.random() < 0.5,
                                          dxfattribs=attribs)
            if rnd.random() < 0.4:
                # Vertices on a layer of their own: the segments keep the header's.
                other = rnd.choice(layers)
                for vertex in polyline.vertices:
                    vertex.dxf.layer = other
                    vertex.dxf.color = rnd.randint(1, 255)
        elif c < 0.93:
            # Paper space: in the ENTITIES section with group 67 = 1.
            attribs.pop("extrusion", None)
            paper = doc.layout()
            if rnd.random() < 0.5:
                paper.add_line((coord(), coord()), (coord(), coord()), dxfattribs=attribs)
            else:
                paper.add_polyline2d([(coord(), coord()) for _ in range(3)],
                                     dxfattribs=attribs)
        elif c < 0.96:
            attribs.pop("extrusion", None)
            msp.add_text("LINE ARC CIRCLE", dxfattribs=attribs).set_pos((coord(), coord()))
        else:
            attribs.pop("extrusion", None)
            msp.add_point((coord(), coord()), dxfattribs=attribs)
    doc.saveas(path)


def read_ours(bench, path):
    out = subprocess.run([bench, "--dialect", "dxf", "--dump", path],
                         check=True, capture_output=True, text=True).stdout
    rows = []
    for line in out.splitlines()[1:]:
        f = line.split("\t")
        v = [float(x) for x in f[2:12]]
        rows.append({"line": int(f[0]), "kind": f[1], "layer": f[13],
                     "p1": tuple(v[0:3]), "p2": tuple(v[3:6]), "c": tuple(v[6:9]),
                     "r": v[9]})
    return rows


def read_ezdxf(path):
    doc = ezdxf.readfile(path)
    rows = []

    def add(e, flat):
        t = e.dxftype()
        layer = e.dxf.layer
        if t == "LINE":
            rows.append({"kind": "S", "layer": layer, "p1": tuple(e.dxf.start),
                         "p2": tuple(e.dxf.end), "flat": flat})
        elif t == "ARC":
            ocs = e.ocs()
            rows.append({"kind": "B", "layer": layer, "c": tuple(ocs.to_wcs(e.dxf.center)),
                         "r": e.dxf.radius, "p1": tuple(e.start_point),
                         "p2": tuple(e.end_point), "flat": flat})
        elif t == "CIRCLE":
            rows.append({"kind": "K", "layer": layer,
                         "c": tuple(e.ocs().to_wcs(e.dxf.center)), "r": e.dxf.radius,
                         "flat": flat})

    for e in doc.modelspace():
        if e.dxftype() == "POLYLINE":
            for v in e.virtual_entities():
                add(v, True)
        else:
            add(e, False)
    return rows


def close(a, b, n):
    return all(abs(a[i] - b[i]) <= TOL * max(1.0, abs(b[i])) for i in range(n))


def matches(o, t):
    if o["kind"] != t["kind"] or o["layer"] != t["layer"]:
        return False
    n = 2 if t["flat"] else 3
    if o["kind"] == "S":
        return ((close(o["p1"], t["p1"], n) and close(o["p2"], t["p2"], n)) or
                (close(o["p1"], t["p2"], n) and close(o["p2"], t["p1"], n)))
    if not close(o["c"], t["c"], n) or abs(abs(o["r"]) - t["r"]) > TOL * max(1, t["r"]):
        return False
    if o["kind"] == "K":
        return True
    return ((close(o["p1"], t["p1"], 2) and close(o["p2"], t["p2"], 2)) or
            (close(o["p1"], t["p2"], 2) and close(o["p2"], t["p1"], 2)))


def check(bench, path):
    ours = read_ours(bench, path)
    theirs = read_ezdxf(path)
    buckets = {}
    for i, t in enumerate(theirs):
        key = (t["kind"], t["layer"], round(t.get("c", t.get("p1"))[0]))
        buckets.setdefault(key, []).append(i)
    used = [False] * len(theirs)
    problems = []
    for o in ours:
        anchor = o["c"] if o["kind"] != "S" else o["p1"]
        found = None
        for dx in (-1, 0, 1):
            for i in buckets.get((o["kind"], o["layer"], round(anchor[0]) + dx), ()):
                if not used[i] and matches(o, theirs[i]):
                    found = i
                    break
            if found is not None:
                break
        if found is None and o["kind"] == "S":
            # A line may be stored the other way round: look it up by its end point.
            for dx in (-1, 0, 1):
                for i in buckets.get((o["kind"], o["layer"], round(o["p2"][0]) + dx), ()):
                    if not used[i] and matches(o, theirs[i]):
                        found = i
                        break
                if found is not None:
                    break
        if found is None:
            problems.append("line %d: %s on %s %s-%s c%s r%g has no match in ezdxf" %
                            (o["line"], o["kind"], o["layer"], o["p1"], o["p2"], o["c"],
                             o["r"]))
        else:
            used[found] = True
    for i, t in enumerate(theirs):
        if not used[i]:
            problems.append("ezdxf has %s that the reader lacks" % t)
    return len(ours), len(theirs), problems


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--bench", default=os.path.join(ROOT, "build", "bench", "interpret_bench"))
    ap.add_argument("--drawings", type=int, default=12, help="random drawings to make")
    ap.add_argument("--entities", type=int, default=400, help="entities per random drawing")
    ap.add_argument("files", nargs="*")
    args = ap.parse_args()

    with tempfile.TemporaryDirectory() as tmp:
        files = list(args.files)
        if not files:
            files.append(os.path.join(ROOT, "data", "Samples", "layers_dxf.dxf"))
            for seed in range(args.drawings):
                p = os.path.join(tmp, "random%02d.dxf" % seed)
                generate(p, seed, args.entities)
                files.append(p)
        failed = 0
        for path in files:
            n_ours, n_theirs, problems = check(args.bench, path)
            status = "ok" if not problems else "%d differences" % len(problems)
            print("%-40s elements %5d  ezdxf %5d  %s" %
                  (os.path.basename(path), n_ours, n_theirs, status))
            for p in problems[:10]:
                print("    " + p)
            failed += bool(problems)
        print("%d of %d files agree" % (len(files) - failed, len(files)))
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
