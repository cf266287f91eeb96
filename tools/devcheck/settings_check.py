#!/usr/bin/env python3
"""Checks the settings dialog's load and save against an independent reading of the file.

For each settings file (the shipped data/QUARN.INI and a file of hard cases written here)
the check runs `settings_bench roundtrip` twice (the file, then its result) and wants
  - every key the dialog writes to hold the value that the rules below, applied to the
    original file, give;
  - every other line of the original to stay byte for byte and in its order; the only new
    lines are the dialog's keys, headers of sections the file lacked, and blank lines;
  - the second round trip to change nothing.

The rules are written out here from the catalogue of the settings file, not taken from the
program: how a profile file is read (sections and keys case-insensitive, the first of a
name counts, values trimmed and unquoted), the runtime's number reader Val (leading number,
"." as point), ValDot (every "," read as "."), rounding half to even, conversions of a whole
text, and each key's default, range and written form.

Dev check only, not run by CI:
    python3 tools/devcheck/settings_check.py [--bench build/bench/settings_bench] [FILE...]
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
from decimal import Decimal, ROUND_HALF_UP

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
DIALECTS = ["dina", "dinb", "dinc", "heidenhain", "iselncp", "hpgl", "dxf"]

# ---------------------------------------------------------------- the profile file


def split_lines(data):
    """Lines with their endings (CR LF, LF, or none for the last one)."""
    return re.findall(rb"[^\n]*\n|[^\n]+$", data)


def parse_line(line):
    """('section', name) | ('entry', key, value) | None, names lower-cased."""
    text = line.rstrip(b"\r\n").decode("utf-8", "replace")
    body = text.strip(" \t\r\v\f")
    if body.startswith(";") or not body:
        return None
    if body.startswith("["):
        end = body.find("]")
        if end > 0:
            return ("section", body[1:end].strip(" \t").lower())
        return None
    if "=" not in body:
        return None
    key, value = body.split("=", 1)
    value = value.strip(" \t\r\v\f")
    if len(value) >= 2 and value[0] == '"' and value[-1] == '"':
        value = value[1:-1]
    return ("entry", key.strip(" \t").lower(), value)


class Profile:
    def __init__(self, data):
        self.lines = split_lines(data)
        self.values = {}
        self.sections = []
        section = None
        seen = set()
        for line in self.lines:
            p = parse_line(line)
            if not p:
                continue
            if p[0] == "section":
                # Only the first section of a name counts.
                section = p[1] if p[1] not in seen else None
                seen.add(p[1])
                self.sections.append(p[1])
            elif section is not None:
                self.values.setdefault((section, p[1]), p[2])

    def get(self, section, key):
        return self.values.get((section.lower(), key.lower()), "")

    def get_or(self, section, key, default):
        return self.get(section, key) or default


# ---------------------------------------------------------------- numbers


def val(text, comma_is_point=False):
    """The runtime's Val: blanks anywhere skipped, the leading number, 0 when none."""
    t = text.replace(",", ".") if comma_is_point else text
    t = re.sub(r"[ \t\n\r]", "", t)
    m = re.match(r"&[hH]([0-9a-fA-F]+)", t)
    if m:
        n = int(m.group(1), 16)
        if n <= 0xFFFF:
            return float(n - 0x10000 if n >= 0x8000 else n)
        if n <= 0xFFFFFFFF:
            return float(n - 0x100000000 if n >= 0x80000000 else n)
        return 0.0
    m = re.match(r"[+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?", t)
    if not m:
        return 0.0
    try:
        return float(m.group(0).replace("d", "e").replace("D", "e"))
    except ValueError:
        return 0.0


def val_dot(text):
    return val(text, comma_is_point=True)


def strict_number(text):
    """A conversion of the whole text; None when it is no number."""
    t = text.strip(" \t")
    if re.fullmatch(r"[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?", t):
        return float(t)
    return None


def boolean(text):
    t = text.strip(" \t").lower()
    if t in ("true", "false"):
        return t == "true"
    n = strict_number(t)
    return None if n is None else n != 0


def rounded(x):
    return int(round(x))  # half to even


def shortest(x):
    """The shortest decimal text with '.', as the runtime writes a double."""
    if x == int(x) and abs(x) < 1e15:
        return str(int(x))
    return ("%.15g" % x)


def short_form(x):
    s = shortest(x)
    if s.startswith("0."):
        return s[1:]
    if s.startswith("-0."):
        return "-" + s[2:]
    return s


def decimals(x, n):
    """At most n decimals, halves away from zero on the 15-digit form; no '-0'."""
    d = Decimal("%.15g" % x).quantize(Decimal(1).scaleb(-n), rounding=ROUND_HALF_UP)
    s = format(d, "f")
    if "." in s:
        s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def flag(on):
    return "-1" if on else "0"


def sort_words(text):
    words = [w.strip(" ") for w in text.replace(",", " ").split(" ")]
    words = [w for w in words if w]
    return " ".join(sorted(words, key=lambda w: w.lower()))  # sorted() is stable


# ---------------------------------------------------------------- the dialog's keys


def expected(p):
    """(section, key) -> value that OK writes for a dialog opened on the file."""
    e = {}

    def put(section, key, value):
        e[(section.lower(), key.lower())] = value

    put("Editor", "FontName", p.get_or("Editor", "FontName", "Consolas"))
    put("Editor", "FontSize", p.get_or("Editor", "FontSize", "12"))
    # The behaviour boxes show the options the main window loaded: Val not 0.
    for key in ("RecognizeFileChange", "HighLight", "LineNumbering", "ShowPathInWindowTitle",
                "ShowPathInTab"):
        put("Editor", key, flag(val(p.get("Editor", key)) != 0))
    n = strict_number(p.get_or("Window", "NoStartUpNewDoc", "0"))
    put("Window", "NoStartUpNewDoc", flag(n is not None and rounded(abs(n)) != 0))
    for i in (1, 2, 3):
        put("File", "User%d" % i, p.get("File", "User%d" % i))
    ftd = val(p.get("Tools", "FTD"))
    ftd = 0 if not ftd >= 0 else min(ftd, 2)
    put("Tools", "FTD", str(rounded(ftd)))
    put("Tools", "FTDFile", p.get("Tools", "FTDFile"))
    put("Tools", "ReadOnly", flag(rounded(val(p.get("Tools", "ReadOnly"))) != 0))
    for key, empty in (("Coarse", "0.4"), ("Fine", "0.2")):
        t = p.get("Simulation", key).strip(" \t")
        shown = empty if not t else decimals(min(max(val_dot(t), 0.01), 5), 2)
        put("Simulation", key, decimals(min(max(val_dot(shown), 0.01), 5), 6))
    lz = p.get_or("Simulation", "LZFaktor", "1").strip(" \t")
    put("Simulation", "LZFaktor", decimals(val_dot(lz), 4))
    for key in ("DXF_NoPolylines", "DXF_ElementsOnly"):
        put("Geometry", key, flag(p.get_or("Geometry", key, "0") != "0"))
    for key in ("RefreshAuto", "RefreshAutoSingle"):
        put("Backplot", key, flag(p.get("Backplot", key) == "-1"))
    t = p.get_or("Backplot", "Threshold", "10000")
    r = rounded(val_dot(t))
    put("Backplot", "Threshold", "1000" if r < 1000 else "1000000" if r > 1000000 else t)

    for i, s in enumerate(DIALECTS):
        g = lambda key: p.get(s, key)
        for axis in "XYZIJK":
            put(s, "G1n" + axis, g("G1n" + axis) or axis)
        ext = g("Extensions")
        put(s, "Extensions", "cnc nc" if ext.strip(" ") == "" and i < 5 else ext)
        for key in ("Keywords", "TagEntities", "SingleLineComments", "AlwaysUpperChars"):
            put(s, key, sort_words(g(key)))
        for key in ("ReplaceComma", "ReplaceO", "AlwaysUpper"):
            put(s, key, flag(val(g(key)) != 0))
        for key in ("NCStartX", "NCStartY", "NCStartZ", "NCFastFeedSince"):
            put(s, key, shortest(val(g(key))))
        put(s, "NCToolChange", g("NCToolChange") or "T")
        d = rounded(val(g("NCDelimiter")))
        put(s, "NCDelimiter", str(0 if min(d, 2) < 1 else min(d, 2)))
        scale = val(g("NCScale"))
        scale = 1 if not scale > 0 else min(scale, 1000)
        put(s, "NCScale", short_form(scale))
        put(s, "NCIJ", flag(val(g("NCIJ")) == -1))
        put(s, "NCFeed", g("NCFeed") or "F")
        put(s, "NCSpindle", g("NCSpindle") or "S")
        b = boolean(g("NCInvertArc") or "0")
        put(s, "NCInvertArc", flag(bool(b)))  # no truth value: reported, stays off
        put(s, "NCArcScale", short_form(val_dot(g("NCArcScale") or "1")))
        put(s, "NCStandardPlane", str(rounded(val(g("NCStandardPlane") or "0"))))
        put(s, "NCFullCircleArc", flag(val(g("NCFullCircleArc") or "0") != 0))
        if i < 3:
            put(s, "Axis4Char", g("Axis4Char"))
            put(s, "Axis4Reverse", flag(g("Axis4Reverse") == "-1"))

    put("Graphics", "AnimationBefore",
        str(rounded(val(p.get_or("Graphics", "AnimationBefore", "12632256")))))
    aa = val_dot(p.get_or("Graphics", "AntiAlias", "-1"))
    put("Graphics", "AntiAlias", {0: "0", 2: "2", 4: "4", 8: "8"}.get(aa, "-1"))
    put("Graphics", "SWRendering", "0" if p.get_or("Graphics", "SWRendering", "0") == "0" else "-1")
    put("Graphics", "ArcResolution", "2")  # no view reports a resolution
    lw = strict_number(p.get_or("Graphics", "LineWidthSet", "2"))
    put("Graphics", "LineWidthSet", str(2 if lw is None else min(max(rounded(lw), 1), 3)))
    ts = val_dot(p.get_or("Graphics", "TabSize", "2"))
    put("Graphics", "TabSize", str(2 if ts < 1 or ts > 5 else rounded(ts)))
    put("Graphics", "AutoScroll", flag(val_dot(p.get_or("Graphics", "AutoScroll", "-1")) == -1))
    size = val_dot(p.get_or("Graphics", "IconSize", "1"))
    put("Graphics", "IconSize", str(0 if size < 0 or size > 3 else rounded(size)))
    return e


# ---------------------------------------------------------------- the check

HARD_CASES = (
    b"; hand-written, LF line ends, lower-case names\n"
    b"[window]\nnostartupnewdoc=-1\nLeft=120\n\n"
    b"[Backplot]\nThreshold=500\nRefreshAuto=1\n"
    b"[Simulation]\nCoarse=0\nFine=\nLZFaktor= 1,23456 \n"
    b"[Graphics]\nAntiAlias=16\nIconSize=7\nTabSize=9\nAutoScroll=1\nLineWidthSet=wide\n"
    b"BackColorRGB=1,2,3\n"
    b"[DINA]\nKeywords=G2,G1  G0\nNCScale=2000\nNCDelimiter=7\nNCIJ=1\nNCStartX=12,5\n"
    b"NCInvertArc=maybe\nExtensions=\n"
    b"[dinb]\nNCScale=0.25\nNCDelimiter=-3\nReplaceComma=1\nKeywords= , ,,\n"
    b"[heidenhain]\nAxis4Char=B\nAxis4Reverse=-1\nNCStandardPlane=2.5\n"
    b"[hpgl]\nExtensions=  \n"
    b"[Editor]\nFontName=\"Courier New\"\nHighlight=1\nShowPathInTab=-1\n"
    b"[Menu]\nAxes=G X Y\n"
)


def roundtrip(bench, src, out):
    r = subprocess.run([bench, "roundtrip", "--ini", src, "--out", out],
                       capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit("settings_bench failed on %s: %s" % (src, r.stderr))
    return r.stdout.strip()


def check_file(bench, path, tmp):
    name = os.path.basename(path)
    original = open(path, "rb").read()
    out1 = os.path.join(tmp, name + ".1")
    out2 = os.path.join(tmp, name + ".2")
    print("%s: %s" % (name, roundtrip(bench, path, out1)))
    roundtrip(bench, out1, out2)
    faults = []
    first = open(out1, "rb").read()
    if open(out2, "rb").read() != first:
        faults.append("the second round trip changed the file")

    want = expected(Profile(original))
    got = Profile(first)
    for (section, key), value in sorted(want.items()):
        if got.get(section, key) != value:
            faults.append("[%s] %s: expected %r, saved %r" % (section, key, value,
                                                             got.get(section, key)))

    # Every other line of the original stays, byte for byte and in order.
    def dialog_line(line, section):
        q = parse_line(line)
        return q and q[0] == "entry" and (section, q[1]) in want

    kept, section = [], None
    for line in Profile(original).lines:
        q = parse_line(line)
        if q and q[0] == "section":
            section = q[1]
        if not dialog_line(line, section):
            kept.append(line)
    old_sections = set(Profile(original).sections)
    pos, section = 0, None
    for line in got.lines:
        q = parse_line(line)
        if q and q[0] == "section":
            section = q[1]
        if pos < len(kept) and line == kept[pos]:
            pos += 1
            continue
        new_header = q and q[0] == "section" and q[1] not in old_sections
        if not (dialog_line(line, section) or new_header or line.strip() == b""):
            faults.append("unexpected line %r" % line)
    if pos != len(kept):
        faults.append("line lost or changed: %r" % kept[pos])
    for f in faults:
        print("  FAULT " + f)
    print("  %d dialog keys checked, %d other lines kept: %s" %
          (len(want), len(kept), "ok" if not faults else "%d faults" % len(faults)))
    return not faults


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bench", default=os.path.join(ROOT, "build", "bench", "settings_bench"))
    ap.add_argument("files", nargs="*")
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        files = args.files
        if not files:
            hard = os.path.join(tmp, "HARD.INI")
            open(hard, "wb").write(HARD_CASES)
            files = [os.path.join(ROOT, "data", "QUARN.INI"), hard]
        ok = all([check_file(args.bench, f, tmp) for f in files])
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
