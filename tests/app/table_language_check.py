"""Independent checks of the tables and drawings written with --table-lang:
the workbooks read by openpyxl, the drawings by ezdxf.  Each mode exits
non-zero with the reason on stderr when a check fails.

  english FILE...          no Chinese character in the sheet names, the text
                           cells, the page headers and footers (.xlsx), the
                           layer and view names and the texts (.dxf)
  same-numbers ZH EN       two workbooks of one run in the two languages:
                           the same sheets' shapes, the same numbers in the
                           same cells, texts where the other has texts
  same-drawing ZH EN       two drawings of one run: the same entities in the
                           same order, each Chinese layer renamed to one
                           English layer throughout
"""
import sys

import ezdxf
import openpyxl


def fail(reason):
    sys.exit(reason)


def chinese(text):
    return any(0x2E80 <= ord(c) <= 0x9FFF or 0xFF00 <= ord(c) <= 0xFFEF for c in str(text))


def english_workbook(path):
    book = openpyxl.load_workbook(path)
    for sheet in book.worksheets:
        if chinese(sheet.title):
            fail(f"{path}: sheet name {sheet.title!r}")
        for row in sheet.iter_rows():
            for cell in row:
                if isinstance(cell.value, str) and chinese(cell.value):
                    fail(f"{path}: {sheet.title}!{cell.coordinate} {cell.value!r}")
        for part in (sheet.oddHeader, sheet.oddFooter):
            for side in (part.left, part.center, part.right):
                if side.text and chinese(side.text):
                    fail(f"{path}: page header or footer {side.text!r}")
        if "Page &P of &N" not in (sheet.oddFooter.center.text or ""):
            fail(f"{path}: footer {sheet.oddFooter.center.text!r}")


def english_drawing(path):
    doc = ezdxf.readfile(path)
    for layer in doc.layers:
        if chinese(layer.dxf.name):
            fail(f"{path}: layer {layer.dxf.name!r}")
    for view in doc.views:
        if chinese(view.dxf.name):
            fail(f"{path}: view {view.dxf.name!r}")
    for entity in doc.modelspace():
        if chinese(entity.dxf.layer):
            fail(f"{path}: an entity on layer {entity.dxf.layer!r}")
        if entity.dxftype() in ("TEXT", "MTEXT") and chinese(entity.dxf.text):
            fail(f"{path}: text {entity.dxf.text!r}")


def same_numbers(zh_path, en_path):
    zh, en = openpyxl.load_workbook(zh_path), openpyxl.load_workbook(en_path)
    if len(zh.worksheets) != len(en.worksheets):
        fail("different sheet counts")
    for a, b in zip(zh.worksheets, en.worksheets):
        if (a.max_row, a.max_column) != (b.max_row, b.max_column):
            fail(f"{a.title} is {a.max_row}x{a.max_column}, {b.title} {b.max_row}x{b.max_column}")
        if sorted(map(str, a.merged_cells.ranges)) != sorted(map(str, b.merged_cells.ranges)):
            fail(f"{a.title}: other merged cells")
        texts = 0
        for ra, rb in zip(a.iter_rows(), b.iter_rows()):
            for x, y in zip(ra, rb):
                if isinstance(x.value, str) != isinstance(y.value, str):
                    fail(f"{a.title}!{x.coordinate}: {x.value!r} against {y.value!r}")
                if isinstance(x.value, str):
                    texts += 1
                elif x.value != y.value:
                    fail(f"{a.title}!{x.coordinate}: {x.value!r} is not {y.value!r}")
        if texts == 0:
            fail(f"{a.title}: no texts at all")


def same_drawing(zh_path, en_path):
    zh, en = ezdxf.readfile(zh_path), ezdxf.readfile(en_path)
    a, b = list(zh.modelspace()), list(en.modelspace())
    if len(a) != len(b):
        fail(f"{len(a)} entities against {len(b)}")
    renamed = {}
    for x, y in zip(a, b):
        if x.dxftype() != y.dxftype():
            fail(f"{x.dxftype()} against {y.dxftype()}")
        if renamed.setdefault(x.dxf.layer, y.dxf.layer) != y.dxf.layer:
            fail(f"layer {x.dxf.layer!r} became both {renamed[x.dxf.layer]!r} and {y.dxf.layer!r}")
        if x.dxftype() == "LINE" and (x.dxf.start != y.dxf.start or x.dxf.end != y.dxf.end):
            fail(f"a line moved: {x.dxf.start} {x.dxf.end} against {y.dxf.start} {y.dxf.end}")
        if x.dxftype() == "LWPOLYLINE" and list(x.get_points("xy")) != list(y.get_points("xy")):
            fail("a polyline moved")
    if len(set(renamed.values())) != len(renamed):
        fail(f"two layers became one: {renamed}")
    if len(list(zh.layers)) != len(list(en.layers)):
        fail("a layer more or less")
    print(renamed)


def main():
    mode, files = sys.argv[1], sys.argv[2:]
    if mode == "english":
        for path in files:
            (english_drawing if path.endswith(".dxf") else english_workbook)(path)
    elif mode == "same-numbers":
        same_numbers(*files)
    elif mode == "same-drawing":
        same_drawing(*files)
    else:
        fail("unknown mode " + mode)


if __name__ == "__main__":
    main()
