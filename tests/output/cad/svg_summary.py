#!/usr/bin/python3
"""An independent reading of a plan picture (SVG), printed as JSON for the
C++ tests in the shape of dxf_summary.py's entity list.

The file is parsed with Python's xml.etree; every element of the group
"drawing" is taken back to world coordinates through the picture's origin
(data-world-left, data-world-top): world x = left + picture x, world y =
top - picture y.  Texts are read from their transform
translate(x y) rotate(-degrees) scale(width 1).

usage: svg_summary.py FILE
"""

import json
import re
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
TRANSFORM = re.compile(
    r"^translate\(([^ ]+) ([^ )]+)\) rotate\(([^)]+)\) scale\(([^ ]+) 1\)$")


def main(path):
    root = ET.parse(path).getroot()
    left = float(root.get("data-world-left"))
    top = float(root.get("data-world-top"))

    def world(x, y):
        return [left + float(x), top - float(y)]

    groups = {g.get("id"): g for g in root.iter(SVG + "g")}
    entities = []
    for e in groups["drawing"]:
        tag = e.tag[len(SVG):]
        item = {"type": e.get("class"), "color": int(e.get("data-color"))}
        if tag == "line":
            item["start"] = world(e.get("x1"), e.get("y1"))
            item["end"] = world(e.get("x2"), e.get("y2"))
            item["paint"] = e.get("stroke")
        elif tag == "polyline":
            item["vertices"] = [world(*p.split(",")) for p in e.get("points").split()]
            item["paint"] = e.get("stroke")
        elif tag == "text":
            m = TRANSFORM.match(e.get("transform"))
            item.update(
                text=e.text or "",
                insert=world(m.group(1), m.group(2)),
                rotation=-float(m.group(3)),
                width=float(m.group(4)),
                height=float(e.get("data-height")),
                font_size=float(e.get("font-size")),
                anchor=e.get("text-anchor"),
                paint=e.get("fill"),
            )
        else:
            item["type"] = "unexpected " + tag
        entities.append(item)
    summary = {
        "origin": [left, top],
        "viewbox": [float(v) for v in root.get("viewBox").split()],
        "size": [float(root.get("width")), float(root.get("height"))],
        "entities": entities,
        "marks": {k: len(list(groups[k])) for k in ("scale-bar", "north-arrow") if k in groups},
        "mark_texts": [t.text for k in ("scale-bar", "north-arrow") if k in groups
                       for t in groups[k].iter(SVG + "text")],
    }
    json.dump(summary, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
