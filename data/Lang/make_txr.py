#!/usr/bin/env python3
"""Build the plain UI text files ENG.TXR and DEU.TXR (and CATALOGUE.md) from catalogue.tsv.

catalogue.tsv (UTF-8) has a header row and the columns
    number <TAB> English <TAB> German <TAB> where used
Line n of a .TXR file is UI text n (1 to 3001); numbers without a row stay empty lines.
Lines are separated by CR LF and encoded as Windows-1252.  No CR LF follows line 3001:
the loader would take a final CR LF as a line 3002 and report a subscript error.
Inside a text, "^p" stands for a line break and "^t" for six blanks and a TAB.

Checks: numbers 1 to 3001, each at most once; no TAB, CR or LF in a text; every text
encodes to cp1252; the "&" mnemonics of each menu are unique; exactly 3001 lines written.

Usage: python3 make_txr.py            (writes the files next to this script)
       python3 make_txr.py --check    (checks only, writes nothing)
"""
import os
import sys

LINES = 3001
HERE = os.path.dirname(os.path.abspath(__file__))
TSV = os.path.join(HERE, "catalogue.tsv")

# The menus of the main window and the two popup menus, by UI text number, in menu order.
# Items that share their text with a tooltip, a combo entry or a dialog title carry no
# mnemonic (26, 268, 578, 593, 862); all others must have one that is unique in their menu.
MENUS = {
    "menu bar": [22, 37, 57, 484, 29, 526, 64, 71],
    "File": [23, 24, 25, 26, 27, 28, 33, 35, 700, 36],
    "Edit": [38, 39, 40, 41, 42, 43, 44, 45, 46, 48, 49, 50, 51, 52, 53, 54, 55, 56,
             857, 858, 509, 859, 593, 862],
    "Graphics": [522, 460, 461, 462, 463, 860, 451, 452, 453, 454, 455, 456, 457,
                 516, 521, 523, 861, 531, 532, 267, 268],
    "Export": [485, 486, 578, 487, 488, 489],
    "Machine": [30, 31],
    "Settings": [527, 1322],
    "Language": [250, 251, 252, 253, 254],
    "Window": [65, 66, 68, 438, 439, 69, 70],
    "Help": [72, 75],
    "document tab popup": [77, 78, 79, 96, 616],
    "geometry info popup": [617, 618],
}
NO_MNEMONIC = {26, 268, 578, 593, 862}


def fail(msg):
    sys.exit("make_txr.py: " + msg)


def read_catalogue():
    rows = {}
    with open(TSV, encoding="utf-8", newline="") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if not lines or not lines[0].startswith("number\t"):
        fail("catalogue.tsv: header row missing")
    for i, line in enumerate(lines[1:], start=2):
        if line.endswith("\r"):
            fail("catalogue.tsv line %d: CR found, use LF line ends" % i)
        cols = line.split("\t")
        if len(cols) != 4:
            fail("catalogue.tsv line %d: %d columns instead of 4" % (i, len(cols)))
        try:
            n = int(cols[0])
        except ValueError:
            fail("catalogue.tsv line %d: bad number %r" % (i, cols[0]))
        if not 1 <= n <= LINES:
            fail("catalogue.tsv line %d: number %d outside 1 to %d" % (i, n, LINES))
        if n in rows:
            fail("catalogue.tsv line %d: number %d given twice" % (i, n))
        en, de, where = cols[1], cols[2], cols[3]
        for lang, text in (("English", en), ("German", de)):
            if text == "":
                fail("UI text %d: %s text is empty" % (n, lang))
            try:
                text.encode("cp1252")
            except UnicodeEncodeError as e:
                fail("UI text %d: %s text does not encode to cp1252: %s" % (n, lang, e))
        if not where.strip():
            fail("UI text %d: where-used column is empty" % n)
        rows[n] = (en, de, where)
    return rows


def mnemonic(text):
    """The letter after a single "&" (upper case), or None."""
    i = 0
    found = None
    while i < len(text):
        if text[i] == "&":
            if i + 1 < len(text) and text[i + 1] == "&":
                i += 2
                continue
            if found is not None or i + 1 >= len(text):
                return "?"
            found = text[i + 1].upper()
        i += 1
    return found


def check_menus(rows):
    for col, lang in ((0, "English"), (1, "German")):
        for menu, numbers in MENUS.items():
            seen = {}
            for n in numbers:
                if n not in rows:
                    fail("%s menu item %d has no text" % (menu, n))
                m = mnemonic(rows[n][col])
                if m == "?":
                    fail("UI text %d (%s): bad mnemonic in %r" % (n, lang, rows[n][col]))
                if n in NO_MNEMONIC:
                    if m is not None:
                        fail("UI text %d (%s) is shared with a non-menu use and must have no mnemonic" % (n, lang))
                    continue
                if m is None:
                    fail("UI text %d (%s, %s menu) has no mnemonic" % (n, lang, menu))
                if m in seen:
                    fail("%s %s menu: mnemonic %s used by UI texts %d and %d" % (lang, menu, m, seen[m], n))
                seen[m] = n


def build(rows, col):
    lines = [""] * LINES
    for n, r in rows.items():
        lines[n - 1] = r[col]
    # Every line, the last one too, ends in CR LF.
    data = "".join(line + "\r\n" for line in lines).encode("cp1252")
    if data.count(b"\r\n") != LINES:
        fail("internal: line count is not %d" % LINES)
    return data


def md_cell(s):
    return s.replace("\\", "\\\\").replace("|", "\\|")


def catalogue_md(rows):
    out = ["# UI text catalogue", "",
           "Line n of the language files `ENG.TXR` and `DEU.TXR` is UI text n (1 to 3001).",
           "This table lists every number in use with its English text and where it appears;",
           "the German texts are in `catalogue.tsv`. Unlisted numbers are empty lines.",
           "Generated by `make_txr.py` from `catalogue.tsv`; edit the TSV, then run the script.",
           "",
           "In the texts, `&` marks the menu mnemonic, `^p` is a line break and `|` separates the",
           "cells of file-dialog filters, grid headings and table headings.",
           "", "| No. | English text | Where used |", "|---:|---|---|"]
    for n in sorted(rows):
        en, _, where = rows[n]
        out.append("| %d | `%s` | %s |" % (n, md_cell(en), md_cell(where)))
    out.append("")
    out.append("%d numbers in use." % len(rows))
    out.append("")
    return "\n".join(out)


def main():
    check_only = "--check" in sys.argv[1:]
    rows = read_catalogue()
    check_menus(rows)
    eng = build(rows, 0)
    deu = build(rows, 1)
    md = catalogue_md(rows)
    if not check_only:
        for name, data in (("ENG.TXR", eng), ("DEU.TXR", deu)):
            with open(os.path.join(HERE, name), "wb") as f:
                f.write(data)
        with open(os.path.join(HERE, "CATALOGUE.md"), "w", encoding="utf-8", newline="\n") as f:
            f.write(md)
    print("make_txr.py: %d UI texts, %d lines per file%s" %
          (len(rows), LINES, " (checked only)" if check_only else "; wrote ENG.TXR, DEU.TXR, CATALOGUE.md"))


if __name__ == "__main__":
    main()
