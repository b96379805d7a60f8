"""Checks a workbook written by kelvarn against the table a test expects.

Usage: python3 check_workbook.py WORKBOOK.xlsx EXPECTED.json

The workbook is read independently of the program: with openpyxl for the
sheet name, merged blocks, values, number formats, cell fonts and alignment,
column widths and row heights, and from its XML (xl/sharedStrings.xml,
xl/styles.xml, xl/worksheets/sheet1.xml) for what openpyxl does not keep:
the font runs inside a text and the borders of the cells of merged blocks.

EXPECTED.json describes the table, rows and columns counted from 1:
  sheet      the one sheet's name
  rows, cols the table spans A1 to (rows, cols); its frame is checked there
  merges     [[r1, c1, r2, c2], ...]: exactly these merged blocks
  cells      [[r, c, value], ...]: every non-empty cell; a string is a text,
             a number a number (compared at the 16 significant digits that
             the workbook keeps)
  runs       [[r, c, start, length, font], ...]: characters in another font
             than the cell font (counted from 1)
  formatted  [[r1, c1, r2, c2], ...]: the cells shown as "0.000"; every other
             cell of the table has the general format
  widths     [[c, width], ...]: the columns whose width is set, in characters;
             every other column keeps the standard width of 8.43
Prints every difference and exits with status 1 when there is any.
"""

import json
import sys
import zipfile
import xml.etree.ElementTree as ET

import openpyxl
from openpyxl.utils import get_column_letter
from openpyxl.utils.cell import coordinate_from_string, column_index_from_string

FONT = "宋体"
FONT_SIZE = 10
ROW_HEIGHT = 15
STANDARD_WIDTH = 8.43  # characters, the width of a column not set
NUMBER_FORMAT = "0.000"
SHEET_COLUMNS = 16384
M = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"

problems = []


def problem(text):
    problems.append(text)


def a1(row, col):
    return f"{get_column_letter(col)}{row}"


def block_text(b):
    return f"{a1(b[0], b[1])}:{a1(b[2], b[3])}"


def inside(b, row, col):
    return b[0] <= row <= b[2] and b[1] <= col <= b[3]


def stored_width(width):
    # The width a spreadsheet program keeps for `width` characters of the
    # standard font's 7-pixel digits, 5 pixels of padding added.
    return int((width * 7 + 5) / 7 * 256) / 256


def check_openpyxl(path, expected):
    book = openpyxl.load_workbook(path)
    if book.sheetnames != [expected["sheet"]]:
        problem(f"sheets {book.sheetnames}, expected [{expected['sheet']!r}]")
    ws = book.worksheets[0]
    rows, cols = expected["rows"], expected["cols"]

    merged = sorted(str(r) for r in ws.merged_cells.ranges)
    wanted = sorted(block_text(b) for b in expected["merges"])
    if merged != wanted:
        problem(f"merged blocks {merged}, expected {wanted}")
    hidden = {(r, c) for b in expected["merges"] for r in range(b[0], b[2] + 1)
              for c in range(b[1], b[3] + 1) if (r, c) != (b[0], b[1])}

    values = {(r, c): v for r, c, v in expected["cells"]}
    for r in range(1, max(rows, ws.max_row) + 1):
        for c in range(1, max(cols, ws.max_column) + 1):
            got = ws.cell(r, c).value
            want = values.get((r, c))
            where = a1(r, c)
            if want is None:
                if got is not None:
                    problem(f"{where}: {got!r}, expected empty")
            elif isinstance(want, str):
                if got != want:
                    problem(f"{where}: {got!r}, expected the text {want!r}")
            elif not isinstance(got, (int, float)) or isinstance(got, bool):
                problem(f"{where}: {got!r}, expected the number {want!r}")
            elif float(got) != float("%.16G" % want) or abs(got - want) > 1e-15 * abs(want):
                problem(f"{where}: {got!r}, expected {want!r} to 16 significant digits")

    formatted = expected["formatted"]
    for r in range(1, rows + 1):
        for c in range(1, cols + 1):
            if (r, c) in hidden:
                continue  # openpyxl gives the covered cells of a block a style of its own
            cell = ws.cell(r, c)
            where = a1(r, c)
            want = NUMBER_FORMAT if any(inside(b, r, c) for b in formatted) else "General"
            if cell.number_format != want:
                problem(f"{where}: number format {cell.number_format!r}, expected {want!r}")
            if cell.font.name != FONT or cell.font.sz != FONT_SIZE:
                problem(f"{where}: font {cell.font.name!r} {cell.font.sz}, expected {FONT!r} {FONT_SIZE}")
            if cell.alignment.horizontal != "center" or cell.alignment.vertical != "center":
                problem(f"{where}: aligned {cell.alignment.horizontal}/{cell.alignment.vertical}, expected centred")

    widths = {c: w for c, w in expected["widths"]}
    dims = list(ws.column_dimensions.values())
    for c in range(1, cols + 1):
        covering = [d for d in dims if d.min is not None and d.min <= c <= d.max]
        got = covering[0].width if covering else None
        letter = get_column_letter(c)
        want = stored_width(widths.get(c, STANDARD_WIDTH))
        if got != want and not (got is None and c not in widths):
            problem(f"column {letter}: width {got}, expected {widths.get(c, STANDARD_WIDTH)} characters "
                    f"(stored {want})")

    for r in range(1, rows + 1):
        dim = ws.row_dimensions[r]
        if dim.height is None or abs(dim.height - ROW_HEIGHT) > 1e-6 or not dim.customHeight:
            problem(f"row {r}: height {dim.height} (custom {dim.customHeight}), expected {ROW_HEIGHT} fixed")


def xml_styles(archive):
    styles = ET.fromstring(archive.read("xl/styles.xml"))
    fonts = [(f.find(M + "name").get("val"), float(f.find(M + "sz").get("val")))
             for f in styles.find(M + "fonts")]
    borders = []
    for b in styles.find(M + "borders"):
        sides = {side: (b.find(M + side).get("style") or "none") for side in ("left", "top", "right", "bottom")}
        diagonal = b.find(M + "diagonal")
        sides["diagonal"] = "none" if diagonal is None else (diagonal.get("style") or "none")
        if b.get("diagonalUp") in ("1", "true") or b.get("diagonalDown") in ("1", "true"):
            sides["diagonal"] = "set"
        borders.append(sides)
    xfs = []
    for xf in styles.find(M + "cellXfs"):
        alignment = xf.find(M + "alignment")
        xfs.append({
            "font": fonts[int(xf.get("fontId", "0"))],
            "border": borders[int(xf.get("borderId", "0"))],
            "centred": alignment is not None and alignment.get("horizontal") == "center"
            and alignment.get("vertical") == "center",
        })
    return xfs


def check_xml(path, expected):
    archive = zipfile.ZipFile(path)
    xfs = xml_styles(archive)
    sheet = ET.fromstring(archive.read("xl/worksheets/sheet1.xml"))
    strings = ET.fromstring(archive.read("xl/sharedStrings.xml")) if "xl/sharedStrings.xml" in archive.namelist() else []
    items = list(strings)

    # The cell defaults of the whole sheet: every column carries them.
    covered = 0
    cols = sheet.find(M + "cols")
    for col in ([] if cols is None else cols):
        xf = xfs[int(col.get("style", "0"))]
        if xf["font"] != (FONT, FONT_SIZE) or not xf["centred"]:
            problem(f"columns {col.get('min')}..{col.get('max')}: default {xf['font']}, centred {xf['centred']}")
        covered += int(col.get("max")) - int(col.get("min")) + 1
    if covered != SHEET_COLUMNS:
        problem(f"the cell defaults cover {covered} columns, expected all {SHEET_COLUMNS}")
    fmt = sheet.find(M + "sheetFormatPr")
    if abs(float(fmt.get("defaultRowHeight")) - ROW_HEIGHT) > 1e-6 or fmt.get("customHeight") != "1":
        problem(f"default row height {fmt.attrib}, expected {ROW_HEIGHT} fixed")

    cells = {}
    for c in sheet.iter(M + "c"):
        col, row = coordinate_from_string(c.get("r"))
        cells[(row, column_index_from_string(col))] = c

    # Font runs: every character of every text in the font the table gives it.
    runs = {}
    for r, c, start, length, font in expected["runs"]:
        runs.setdefault((r, c), []).append((start, length, font))
    for r, c, value in expected["cells"]:
        if not isinstance(value, str):
            continue
        want = [FONT] * len(value)
        for start, length, font in runs.get((r, c), []):
            for k in range(start, start + length):
                want[k - 1] = font
        element = cells.get((r, c))
        if element is None or element.get("t") != "s":
            problem(f"{a1(r, c)}: no shared string")
            continue
        item = items[int(element.find(M + "v").text)]
        got = []
        pieces = item.findall(M + "r")
        if not pieces:
            got = [xfs[int(element.get("s", "0"))]["font"][0]] * len(item.find(M + "t").text or "")
        for piece in pieces:
            props = piece.find(M + "rPr")
            font = props.find(M + "rFont").get("val") if props is not None else FONT
            size = float(props.find(M + "sz").get("val")) if props is not None else FONT_SIZE
            if size != FONT_SIZE:
                problem(f"{a1(r, c)}: a run of size {size}, expected {FONT_SIZE}")
            got += [font] * len(piece.find(M + "t").text or "")
        if got != want:
            problem(f"{a1(r, c)} {value!r}: character fonts {got}, expected {want}")

    # The frame: outline medium, inside thin, no diagonals; a merged block
    # framed as one cell, so no line runs inside it.
    rows, columns = expected["rows"], expected["cols"]
    for r in range(1, rows + 1):
        for c in range(1, columns + 1):
            block = next((b for b in expected["merges"] if inside(b, r, c)), [r, c, r, c])

            def side(within, outline):
                return "none" if within else "medium" if outline else "thin"

            want = {"left": side(c > block[1], c == 1), "right": side(c < block[3], c == columns),
                    "top": side(r > block[0], r == 1), "bottom": side(r < block[2], r == rows),
                    "diagonal": "none"}
            element = cells.get((r, c))
            got = xfs[int(element.get("s", "0"))]["border"] if element is not None else "no cell"
            if got != want:
                problem(f"{a1(r, c)}: borders {got}, expected {want}")


def main():
    path, expected_path = sys.argv[1], sys.argv[2]
    with open(expected_path, encoding="utf-8") as f:
        expected = json.load(f)
    check_openpyxl(path, expected)
    check_xml(path, expected)
    for text in problems[:60]:
        print(text)
    if len(problems) > 60:
        print(f"... and {len(problems) - 60} more")
    if problems:
        return 1
    print(f"ok: {expected['sheet']} A1:{a1(expected['rows'], expected['cols'])}, "
          f"{len(expected['cells'])} cells, {len(expected['merges'])} merged blocks")
    return 0


if __name__ == "__main__":
    sys.exit(main())
