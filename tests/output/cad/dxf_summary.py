#!/usr/bin/python3
"""An independent reading of a DXF file, printed as JSON for the C++ tests.

The file is read with ezdxf (Debian's python3-ezdxf) and audited; on top of
that the raw group codes are scanned for the handles and owners of every
record.  The tests compare the summary with what they drew.

usage: dxf_summary.py FILE
"""

import json
import logging
import sys

import ezdxf
from ezdxf.lldxf.encoding import decode_dxf_unicode


class Collect(logging.Handler):
    """Keeps every warning the loader logs (a repair it made on the way)."""

    def __init__(self):
        super().__init__(logging.WARNING)
        self.messages = []

    def emit(self, record):
        self.messages.append(record.getMessage())


def raw_records(path):
    """The (code, value) pairs of the file, grouped into records at code 0."""
    with open(path, encoding="latin-1") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    pairs = [(int(lines[k]), lines[k + 1]) for k in range(0, len(lines) - 1, 2)]
    records, current = [], None
    for code, value in pairs:
        if code == 0:
            current = [(code, value)]
            records.append(current)
        elif current is not None:
            current.append((code, value))
    return records, len(lines) % 2


def handle_check(path):
    records, odd = raw_records(path)
    handles, duplicates, owners = set(), [], []
    for record in records:
        kind = record[0][1]
        if kind == "SECTION":  # the header's $HANDSEED is no handle of a record
            continue
        own = [v for c, v in record if c in (5, 105)]
        if own:
            h = own[0].upper()
            if h in handles:
                duplicates.append(h)
            handles.add(h)
        owner = [v for c, v in record if c == 330]
        if own:
            owners.append((kind, own[0].upper(), owner[0].upper() if owner else None))
    missing = [f"{kind} {h}" for kind, h, o in owners if o is None or (o != "0" and o not in handles)]
    top = max((int(h, 16) for h in handles), default=0)
    with open(path, "rb") as f:
        data = f.read()
    try:
        data.decode("gbk")
        not_gbk = False
    except UnicodeDecodeError:
        not_gbk = True
    return {
        "count": len(handles),
        "max": top,
        "duplicates": duplicates,
        "bad_owners": missing,
        "odd_line_count": odd,
        "not_gbk": not_gbk,
        "escapes": data.count(b"\\U+"),
    }


def point(v):
    return [v[0], v[1], v[2]] if len(v) > 2 else [v[0], v[1]]


def entity_summary(e):
    kind = e.dxftype()
    item = {
        "type": kind,
        "color": e.dxf.get("color", 256),
        "owner": e.dxf.owner,
        "layer": e.dxf.layer,
        "linetype": e.dxf.get("linetype", "BYLAYER"),
        "ltscale": e.dxf.get("ltscale", 1.0),
    }
    if kind == "LINE":
        item["start"] = point(e.dxf.start)
        item["end"] = point(e.dxf.end)
    elif kind == "LWPOLYLINE":
        item["vertices"] = [[x, y] for x, y in e.get_points("xy")]
        item["closed"] = e.closed
        item["elevation"] = e.dxf.elevation
        item["extrusion"] = point(e.dxf.extrusion)
        item["plinegen"] = bool(e.dxf.flags & 128)
    elif kind == "TEXT":
        item.update(
            text=decode_dxf_unicode(e.dxf.text),
            height=e.dxf.height,
            width=e.dxf.get("width", 1.0),
            style=e.dxf.get("style", "Standard"),
            rotation=e.dxf.get("rotation", 0.0),
            halign=e.dxf.get("halign", 0),
            valign=e.dxf.get("valign", 0),
            insert=point(e.dxf.insert),
            align_point=point(e.dxf.align_point) if e.dxf.hasattr("align_point") else None,
        )
    return item


def main(path):
    collect = Collect()
    logging.getLogger("ezdxf").addHandler(collect)
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    header = doc.header
    msp = doc.modelspace()
    active = doc.viewports.get("*Active")
    summary = {
        "dxfversion": doc.dxfversion,
        "audit": {
            "errors": [str(e.message) for e in auditor.errors],
            "fixes": [str(f.message) for f in auditor.fixes],
        },
        "load_messages": collect.messages,
        "header": {
            "ACADVER": header["$ACADVER"],
            "INSUNITS": header["$INSUNITS"],
            "HANDSEED": int(header["$HANDSEED"], 16),
            "EXTMIN": point(header["$EXTMIN"]),
            "EXTMAX": point(header["$EXTMAX"]),
            "DWGCODEPAGE": header["$DWGCODEPAGE"],
        },
        "handles": handle_check(path),
        "vport": [
            {"name": v.dxf.name, "center": point(v.dxf.center), "height": v.dxf.height} for v in active
        ],
        "layers": [layer.dxf.name for layer in doc.layers],
        "layer_table": [
            {"name": layer.dxf.name, "color": layer.dxf.color, "linetype": layer.dxf.linetype} for layer in doc.layers
        ],
        "linetypes": [
            {"name": lt.dxf.name, "pattern": [t.value for t in lt.pattern_tags.tags if t.code == 49]}
            for lt in doc.linetypes
        ],
        "views": [
            {"name": v.dxf.name, "center": point(v.dxf.center), "height": v.dxf.height, "width": v.dxf.width}
            for v in doc.views
        ],
        "styles": [
            {"name": s.dxf.name, "font": s.dxf.font, "bigfont": s.dxf.get("bigfont", "")} for s in doc.styles
        ],
        "ucs": [
            {
                "name": u.dxf.name,
                "origin": point(u.dxf.origin),
                "xaxis": point(u.dxf.xaxis),
                "yaxis": point(u.dxf.yaxis),
            }
            for u in doc.ucs
        ],
        "layouts": sorted(doc.layouts.names()),
        "block_records": sorted(b.dxf.name for b in doc.block_records),
        "modelspace_owner": msp.block_record_handle,
        "root_dictionary": sorted(doc.rootdict.keys()),
        "entities": [entity_summary(e) for e in msp],
        "paperspace_entities": len(doc.layout("Layout1")),
    }
    json.dump(summary, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
