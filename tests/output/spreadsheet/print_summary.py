#!/usr/bin/python3
"""How a workbook prints, read independently, as JSON for the C++ tests.

  print_summary.py workbook FILE.xlsx   the page setup as openpyxl reads it
  print_summary.py pdf FILE.pdf         the text of every page (pdftotext)

The workbook's page setup: print titles, print area, manual row breaks,
paper, orientation, scale and fit-to-page, header and footer, frozen panes,
the dimension, the document properties, and the label of column A of every
row (the span names).
"""

import json
import re
import subprocess
import sys
import zipfile

import openpyxl


def workbook(path):
    wb = openpyxl.load_workbook(path)
    ws = wb.worksheets[0]
    with zipfile.ZipFile(path) as z:
        sheet_xml = z.read("xl/worksheets/sheet1.xml").decode("utf-8")
        app_xml = z.read("docProps/app.xml").decode("utf-8")
    dimension = re.search(r'<dimension ref="([^"]*)"', sheet_xml)
    company = re.search(r"<Company>([^<]*)</Company>", app_xml)
    setup = ws.page_setup
    props = ws.sheet_properties.pageSetUpPr
    spans = [[row, ws.cell(row, 1).value] for row in range(3, ws.max_row + 1) if ws.cell(row, 1).value]
    return {
        "title_rows": ws.print_title_rows,
        "title_cols": ws.print_title_cols,
        "print_area": ws.print_area,
        "row_breaks": [b.id for b in ws.row_breaks.brk],
        "col_breaks": [b.id for b in ws.col_breaks.brk],
        "paper": int(setup.paperSize) if setup.paperSize is not None else None,
        "orientation": setup.orientation,
        "scale": int(setup.scale) if setup.scale is not None else None,
        "fit_to_page": bool(props.fitToPage) if props is not None and props.fitToPage is not None else False,
        "header_left": ws.oddHeader.left.text,
        "header_center": ws.oddHeader.center.text,
        "footer_center": ws.oddFooter.center.text,
        "footer_right": ws.oddFooter.right.text,
        "freeze": ws.freeze_panes,
        "dimension": dimension.group(1) if dimension else None,
        "title": wb.properties.title,
        "creator": wb.properties.creator,
        "company": company.group(1) if company else None,
        "spans": spans,
    }


def pdf(path):
    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
    count = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
    pages = []
    for k in range(1, count + 1):
        text = subprocess.run(["pdftotext", "-layout", "-f", str(k), "-l", str(k), path, "-"],
                              capture_output=True, text=True, check=True).stdout
        pages.append([line.strip() for line in text.split("\n") if line.strip()])
    return {"pages": pages}


if __name__ == "__main__":
    kind, path = sys.argv[1], sys.argv[2]
    json.dump(workbook(path) if kind == "workbook" else pdf(path), sys.stdout, ensure_ascii=False)
