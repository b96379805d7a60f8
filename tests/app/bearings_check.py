"""Independent checks of the bearings kelvarn writes: the JSON by Python's
json module, bearings.xlsx by openpyxl, plan.dxf by ezdxf, and the station
and offset of every bearing mapped back through `kelvarn station --offset`.
Each mode exits non-zero with the reason on stderr when a check fails."""
import json
import math
import subprocess
import sys


def fail(reason):
    sys.exit(reason)


def near(a, b, tol, what):
    if not abs(a - b) <= tol:
        fail(f"{what}: {a!r} is not {b!r} (within {tol})")


def straight(json_path):
    """A straight route due north, square piers at 100 and 130, girders 2 m
    left and right, e 0.45, D 1.95, h 0.098, grade 2 % from 100.000 at 0,
    crossfall -2 % both sides: derived by hand."""
    b = json.load(open(json_path, encoding="utf-8"))["bearings"]
    if len(b) != 4:
        fail(f"{len(b)} bearings, not 4")
    # station, surface, bearing top, pad top of the start and end bearings
    expected = {"start": (100.45, 101.969, 100.019, 99.921), "end": (129.55, 102.551, 100.601, 100.503)}
    for r in b:
        s, z, top, pad = expected[r["end"]]
        near(r["station"], s, 1e-9, "station")
        near(abs(r["offset"]), 2, 1e-9, "offset")
        near(r["x"], s, 1e-9, "x")
        near(r["surface"], z, 1e-9, "surface")
        near(r["crossfall"], -2, 1e-12, "crossfall")
        near(r["bearing_top"], top, 1e-9, "bearing top")
        near(r["pad_top"], pad, 1e-9, "pad top")
        near(r["slope"], 0.02, 1e-12, "slope")
        near(r["slope_length"], 30 * math.sqrt(1.0004), 1e-9, "slope length")
        if r["station_text"] != ("K0+100.450" if r["end"] == "start" else "K0+129.550"):
            fail("station text " + r["station_text"])
    if [(r["deck"], r["girder"], r["end"]) for r in b] != [
            ("left", 1, "start"), ("left", 1, "end"), ("right", 1, "start"), ("right", 1, "end")]:
        fail("order of the records")


def same_json(with_path, without_path):
    a = json.load(open(with_path, encoding="utf-8"))
    b = json.load(open(without_path, encoding="utf-8"))
    if "bearings" not in a or "bearings" in b:
        fail("the bearings member")
    del a["bearings"]
    # The setting-out points gain their road-surface elevations.
    for p in a.get("setting_out", []):
        if not isinstance(p.pop("elevation", None), float):
            fail("a setting-out point without its elevation")
    if a != b:
        fail("the other members changed")


def table(xlsx_path, json_path, profile):
    import openpyxl
    bearings = json.load(open(json_path, encoding="utf-8"))["bearings"]
    wb = openpyxl.load_workbook(xlsx_path)
    if wb.sheetnames != ["支座标高表"]:
        fail(f"sheets {wb.sheetnames}")
    ws = wb["支座标高表"]
    heads = [c.value for c in ws[1]]
    base = ["跨号", "幅", "梁号", "端", "桩号", "偏距", "X", "Y"]
    want = base + (["路面设计高程", "横坡", "支座顶高程", "垫石顶高程", "平面梁长", "纵坡", "斜长"]
                   if profile == "profile" else ["平面梁长"])
    if heads != want:
        fail(f"header {heads}")
    if ws.print_title_rows != "$1:$2":
        fail(f"print titles {ws.print_title_rows}")
    merged = {str(r) for r in ws.merged_cells.ranges}
    span_name = None
    breaks = []
    for k, rec in enumerate(bearings):
        row = 3 + k
        cells = [c.value for c in ws[row]]
        if cells[0] is not None:
            span_name = cells[0]
            if k > 0:
                breaks.append(row - 1)
        if span_name != rec["span"]:
            fail(f"row {row}: span {span_name} for {rec['span']}")
        if cells[3] != ("小桩号端" if rec["end"] == "start" else "大桩号端"):
            fail(f"row {row}: end {cells[3]}")
        if cells[4] != rec["station_text"]:
            fail(f"row {row}: station {cells[4]}")
        for col, key in ((5, "offset"), (6, "x"), (7, "y")):
            near(cells[col], rec[key], 1e-9 * max(1, abs(rec[key])), f"row {row} {key}")
        if profile == "profile":
            for col, key in ((8, "surface"), (9, "crossfall"), (10, "bearing_top"), (11, "pad_top")):
                near(cells[col], rec[key], 1e-9, f"row {row} {key}")
            if rec["end"] == "start":
                near(cells[13], 100 * rec["slope"], 1e-9, f"row {row} slope")
                near(cells[14], rec["slope_length"], 1e-9, f"row {row} slope length")
                for col in "CMNO":
                    if f"{col}{row}:{col}{row + 1}" not in merged:
                        fail(f"{col}{row} is not merged over its girder")
        c = ws.cell(row, 7)
        if c.font.name != "宋体" or c.font.sz != 10 or c.alignment.horizontal != "center" or \
                c.number_format != "0.000" or c.border.left.style is None:
            fail(f"row {row}: the house look ({c.font.name}, {c.font.sz}, {c.number_format})")
    if ws.max_row != 2 + len(bearings):
        fail(f"{ws.max_row} rows")
    got_breaks = [b.id for b in ws.row_breaks.brk]
    if got_breaks != breaks:
        fail(f"page breaks {got_breaks}, not between the spans {breaks}")


def drawing(with_path, without_path, json_path):
    import ezdxf
    bearings = json.load(open(json_path, encoding="utf-8"))["bearings"]
    a = ezdxf.readfile(with_path).modelspace()
    b = ezdxf.readfile(without_path).modelspace()
    def summary(entities):
        return [(e.dxftype(), e.dxf.layer) for e in entities]
    others = [e for e in a if e.dxf.layer != "支座"]
    if summary(others) != summary(b):
        fail("the drawing outside the layer 支座 changed")
    crosses = [e for e in a if e.dxf.layer == "支座"]
    if len(crosses) != 2 * len(bearings) or any(e.dxftype() != "LINE" for e in crosses):
        fail(f"{len(crosses)} entities on 支座 for {len(bearings)} bearings")
    for k, rec in enumerate(bearings):
        for arm in crosses[2 * k:2 * k + 2]:
            mid_x = (arm.dxf.start.x + arm.dxf.end.x) / 2  # world x is the plane Y
            mid_y = (arm.dxf.start.y + arm.dxf.end.y) / 2
            near(mid_x, rec["y"], 1e-6, "cross centre")
            near(mid_y, rec["x"], 1e-6, "cross centre")


def round_trip(kelvarn, route, json_path):
    """Each bearing's station and offset give its X, Y back through the
    station command to 1e-8 m."""
    for rec in json.load(open(json_path, encoding="utf-8"))["bearings"]:
        out = subprocess.run([kelvarn, "station", "--mainline", route, "--offset", repr(rec["offset"]),
                              repr(rec["station"])], capture_output=True, text=True, check=True).stdout.split()
        near(float(out[1]), rec["x"], 1e-8, "x back")
        near(float(out[2]), rec["y"], 1e-8, "y back")


if __name__ == "__main__":
    modes = {"straight": straight, "same-json": same_json, "table": table, "drawing": drawing,
             "round-trip": round_trip}
    modes[sys.argv[1]](*sys.argv[2:])
