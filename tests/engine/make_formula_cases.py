#!/usr/bin/env python3
"""Builds the formula tables under tests/fixtures/engine/cases/: formulas with
expected values computed by Gnumeric (ssconvert), not by our engine.

Run: python3 tests/engine/make_formula_cases.py [family ...]   (needs gnumeric,
and libreoffice-calc for the families that name it as their peer)

Each family is a file tests/engine/cases/<family>.txt with lines
    name|=formula                      the expected value comes from Gnumeric
    name|=formula|expected|reason      worked out by hand where Gnumeric departs
                                       from Excel, with the reason
    in|Sheet1|J1|n|10                  an input cell of this family only
                                       (kind n number, s text, b logical, e error)
    peer|libreoffice                   compute this family with LibreOffice
                                       (soffice) instead of Gnumeric
and becomes tests/fixtures/engine/cases/<family>.tsv, holding the input cells
("in" lines) and the cases ("case" lines). Every family also gets the shared
input cells below. Numbers are written with 15 significant digits; texts as
"s:..."; logicals as "b:TRUE"/"b:FALSE"; errors as they show ("#DIV/0!").
Cases live in column Z from row 100 on, so inputs may use columns A to Y.
"""
import csv, glob, html, os, re, subprocess, sys, tempfile, zipfile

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
    inputs, cases, peer = list(INPUTS), [], "gnumeric"
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if not line.strip() or line.startswith("#"):
            continue
        parts = line.split("|")
        if parts[0] == "in":
            inputs.append(tuple(parts[1:5]))
        elif parts[0] == "peer":
            peer = parts[1]
        elif len(parts) >= 4:
            cases.append((parts[0], parts[1], parts[2]))
        else:
            cases.append((parts[0], "|".join(parts[1:]), None))
    return inputs, cases, peer

def canonical(ref):
    return (f'IF(ISERROR({ref}),{ref},IF(ISNUMBER({ref}),"n:"&TEXT({ref},"0.00000000000000E+00"),'
            f'IF(ISLOGICAL({ref}),"b:"&IF({ref},"TRUE","FALSE"),"s:"&{ref})))')

def xlsx_formula(formula):
    # Functions with a dot in their name came with Excel 2010: files name them with "_xlfn.".
    return re.sub(r'(?<![\w.])([A-Z][A-Z0-9]*\.[A-Z0-9.]+)\(', r'_xlfn.\1(', formula[1:])

def libreoffice_values(inputs, cases):
    def esc(t): return html.escape(t, quote=True)
    sheets = {"Sheet1": {}, "Sheet2": {}}
    for sheet, ref, kind, val in inputs:
        r, c = a1(ref)
        if kind == "n": cell = f'<c r="{ref}"><v>{val}</v></c>'
        elif kind == "s": cell = f'<c r="{ref}" t="inlineStr"><is><t xml:space="preserve">{esc(val)}</t></is></c>'
        elif kind == "b": cell = f'<c r="{ref}" t="b"><v>{1 if val == "TRUE" else 0}</v></c>'
        else: cell = f'<c r="{ref}" t="e"><v>{esc(val)}</v></c>'
        sheets.setdefault(sheet, {}).setdefault(r, []).append((c, cell))
    for i, (name, formula, _) in enumerate(cases):
        r = 99 + i
        row = sheets["Sheet1"].setdefault(r, [])
        row.append((25, f'<c r="Z{r + 1}"><f>{esc(xlsx_formula(formula))}</f></c>'))
        row.append((26, f'<c r="AA{r + 1}"><f>{esc(canonical(f"Z{r + 1}"))}</f></c>'))
    names = list(sheets)
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "cases.xlsx")
        z = zipfile.ZipFile(src, "w")
        z.writestr("[Content_Types].xml", '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
                   + "".join(f'<Override PartName="/xl/worksheets/sheet{i + 1}.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>' for i in range(len(names))) + '</Types>')
        z.writestr("_rels/.rels", '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>')
        z.writestr("xl/workbook.xml", '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>'
                   + "".join(f'<sheet name="{n}" sheetId="{i + 1}" r:id="rId{i + 1}"/>' for i, n in enumerate(names)) + '</sheets></workbook>')
        z.writestr("xl/_rels/workbook.xml.rels", '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   + "".join(f'<Relationship Id="rId{i + 1}" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet{i + 1}.xml"/>' for i in range(len(names))) + '</Relationships>')
        for i, n in enumerate(names):
            rows = "".join(f'<row r="{r + 1}">' + "".join(cell for _, cell in sorted(cells)) + '</row>' for r, cells in sorted(sheets[n].items()))
            z.writestr(f"xl/worksheets/sheet{i + 1}.xml", f'<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>{rows}</sheetData></worksheet>')
        z.close()
        subprocess.run(["soffice", "--headless", "--convert-to", "csv", "--outdir", tmp, src], check=True, capture_output=True)
        rows = list(csv.reader(open(os.path.join(tmp, "cases.csv"), newline="")))
    return [rows[99 + i][26] if 99 + i < len(rows) and len(rows[99 + i]) > 26 else "" for i in range(len(cases))]

def gnumeric_values(inputs, cases):
    sheets = {"Sheet1": [], "Sheet2": []}
    for sheet, ref, kind, val in inputs:
        r, c = a1(ref)
        sheets.setdefault(sheet, []).append(cell_xml(r, c, kind, val))
    for i, (name, formula, _) in enumerate(cases):
        r = 99 + i
        sheets["Sheet1"].append(cell_xml(r, 25, "f", formula))
        sheets["Sheet1"].append(cell_xml(r, 26, "f", "=" + canonical(f"Z{r + 1}")))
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
    inputs, cases, peer_name = read_family(os.path.join(HERE, "cases", family + ".txt"))
    peer = libreoffice_values(inputs, cases) if peer_name == "libreoffice" else gnumeric_values(inputs, cases)
    shown = "LibreOffice" if peer_name == "libreoffice" else "Gnumeric"
    lines = [f"# Formula cases of {family}.txt; expected values computed by {shown} (tests/engine/make_formula_cases.py).",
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
