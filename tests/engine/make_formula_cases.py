#!/usr/bin/env python3
"""Builds the formula tables under tests/fixtures/engine/cases/: formulas with
expected values computed by Gnumeric (ssconvert), not by our engine.

Run: python3 tests/engine/make_formula_cases.py [family ...]   (needs gnumeric)

Each family is a file tests/engine/cases/<family>.txt with lines
    name|=formula                      the expected value comes from Gnumeric
    name|=formula|expected|reason      worked out by hand where Gnumeric departs
                                       from Excel, with the reason
    in|Sheet1|J1|n|10                  an input cell of this family only
                                       (kind n number, s text, b logical, e error)
and becomes tests/fixtures/engine/cases/<family>.tsv, holding the input cells
("in" lines) and the cases ("case" lines). Every family also gets the shared
input cells below. Numbers are written with 15 significant digits; texts as
"s:..."; logicals as "b:TRUE"/"b:FALSE"; errors as they show ("#DIV/0!").
Cases live in column Z from row 100 on, so inputs may use columns A to Y.
"""
import csv, glob, html, os, subprocess, sys, tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DEST = os.path.join(HERE, "..", "fixtures", "engine", "cases")

# Input cells every family shares.
INPUTS = [
    ("Sheet1", "A1", "n", "10"), ("Sheet1", "A2", "n", "20"), ("Sheet1", "A3", "n", "30"),
    ("Sheet1", "A4", "s", "abc"), ("Sheet1", "A5", "b", "TRUE"), ("Sheet1", "A7", "n", "-5"),
    ("Sheet1", "A8", "n", "2.5"), ("Sheet1", "A9", "n", "0"), ("Sheet1", "A10", "s", "5"),
    ("Sheet1", "B1", "n", "1"), ("Sheet1", "B2", "n", "2"), ("Sheet1", "B3", "n", "3"),
    ("Sheet1", "B4", "n", "4"), ("Sheet1", "B5", "n", "5"),
    ("Sheet1", "C1", "s", "apple"), ("Sheet1", "C2", "s", "banana"), ("Sheet1", "C3", "s", "cherry"),
    ("Sheet1", "C4", "s", "Apple"),
    ("Sheet1", "D1", "n", "100"), ("Sheet1", "D2", "n", "200"), ("Sheet1", "D3", "n", "300"),
    ("Sheet1", "E1", "s", "x"), ("Sheet1", "E2", "s", "y"), ("Sheet1", "E3", "s", "z"),
    ("Sheet1", "F1", "n", "45306"), ("Sheet1", "F2", "n", "45351.75"),
    ("Sheet1", "G1", "n", "3"), ("Sheet1", "G2", "n", "1"), ("Sheet1", "G3", "n", "4"),
    ("Sheet1", "G4", "n", "1"), ("Sheet1", "G5", "n", "5"), ("Sheet1", "G6", "n", "9"),
    ("Sheet1", "H1", "n", "2"), ("Sheet1", "H2", "n", "7"), ("Sheet1", "H3", "n", "1"),
    ("Sheet1", "H4", "n", "8"), ("Sheet1", "H5", "n", "2"), ("Sheet1", "H6", "n", "8"),
    ("Sheet1", "I1", "s", "  lots   of   space  "), ("Sheet1", "I2", "s", "Hello World"),
    ("Sheet1", "I3", "e", "#N/A"), ("Sheet1", "I4", "s", "2024-03-05"),
    ("Sheet2", "A1", "n", "7"), ("Sheet2", "B2", "s", "hello"),
]


def cell_xml(row, col, kind, val):
    if kind == "n": return f'<gnm:Cell Row="{row}" Col="{col}" ValueType="40">{val}</gnm:Cell>'
    if kind == "s": return f'<gnm:Cell Row="{row}" Col="{col}" ValueType="60">{html.escape(val)}</gnm:Cell>'
    if kind == "b": return f'<gnm:Cell Row="{row}" Col="{col}" ValueType="20">{val}</gnm:Cell>'
    if kind == "e": return f'<gnm:Cell Row="{row}" Col="{col}" ValueType="50">{val}</gnm:Cell>'
    return f'<gnm:Cell Row="{row}" Col="{col}">{html.escape(val)}</gnm:Cell>'

def a1(ref):
    letters = "".join(c for c in ref if c.isalpha()); digits = ref[len(letters):]
    col = 0
    for ch in letters: col = col * 26 + ord(ch) - 64
    return int(digits) - 1, col - 1

def read_family(path):
    inputs, cases = list(INPUTS), []
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if not line.strip() or line.startswith("#"):
            continue
        parts = line.split("|")
        if parts[0] == "in":
            inputs.append(tuple(parts[1:5]))
        elif len(parts) >= 4:
            cases.append((parts[0], parts[1], parts[2]))
        else:
            cases.append((parts[0], "|".join(parts[1:]), None))
    return inputs, cases

def gnumeric_values(inputs, cases):
    sheets = {"Sheet1": [], "Sheet2": []}
    for sheet, ref, kind, val in inputs:
        r, c = a1(ref)
        sheets.setdefault(sheet, []).append(cell_xml(r, c, kind, val))
    for i, (name, formula, _) in enumerate(cases):
        r = 99 + i
        sheets["Sheet1"].append(cell_xml(r, 25, "f", formula))
        ref = f"Z{r + 1}"
        canon = (f'=IF(ISERROR({ref}),{ref},IF(ISNUMBER({ref}),"n:"&TEXT({ref},"0.00000000000000E+00"),'
                 f'IF(ISLOGICAL({ref}),"b:"&IF({ref},"TRUE","FALSE"),"s:"&{ref})))')
        sheets["Sheet1"].append(cell_xml(r, 26, "f", canon))
    xml = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<gnm:Workbook xmlns:gnm="http://www.gnumeric.org/v10.dtd">', '<gnm:SheetNameIndex>']
    xml += [f'<gnm:SheetName>{name}</gnm:SheetName>' for name in sheets]
    xml.append('</gnm:SheetNameIndex><gnm:Sheets>')
    for name, cells in sheets.items():
        xml.append(f'<gnm:Sheet><gnm:Name>{name}</gnm:Name><gnm:MaxCol>-1</gnm:MaxCol><gnm:MaxRow>-1</gnm:MaxRow><gnm:Cells>')
        xml.extend(cells)
        xml.append('</gnm:Cells></gnm:Sheet>')
    xml.append('</gnm:Sheets></gnm:Workbook>')
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "cases.gnumeric"); out = os.path.join(tmp, "out.csv")
        open(src, "w").write("\n".join(xml))
        subprocess.run(["ssconvert", src, out], check=True, capture_output=True)
        rows = list(csv.reader(open(out, newline="")))
    return [rows[99 + i][26] if 99 + i < len(rows) and len(rows[99 + i]) > 26 else "" for i in range(len(cases))]

def build(family):
    inputs, cases = read_family(os.path.join(HERE, "cases", family + ".txt"))
    peer = gnumeric_values(inputs, cases)
    lines = [f"# Formula cases of {family}.txt; expected values computed by Gnumeric (tests/engine/make_formula_cases.py).",
             "# in<TAB>sheet<TAB>cell<TAB>kind<TAB>value   case<TAB>name<TAB>formula<TAB>expected"]
    for sheet, ref, kind, val in inputs:
        lines.append("\t".join(["in", sheet, ref, kind, val]))
    for (name, formula, hand), got in zip(cases, peer):
        lines.append("\t".join(["case", name, formula, hand if hand is not None else got]))
    os.makedirs(DEST, exist_ok=True)
    dest = os.path.join(DEST, family + ".tsv")
    open(dest, "w").write("\n".join(lines) + "\n")
    print(f"{len(cases)} cases written to {os.path.normpath(dest)}")

def main():
    families = sys.argv[1:] or sorted(os.path.basename(p)[:-4] for p in glob.glob(os.path.join(HERE, "cases", "*.txt")))
    for family in families:
        build(family)

if __name__ == "__main__":
    main()
