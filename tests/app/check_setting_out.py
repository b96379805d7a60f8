"""Checks a run's setting-out outputs with independent readers.

Arguments: the kelvarn program, the run's folder (setting-out.xlsx and
setting-out.csv), its result JSON, the main-line file the run used.
openpyxl reads the workbook; the JSON module the result; the checks:
  - the workbook's sheet 墩台放样表 holds every point of the JSON's
    setting_out, code and name side by side, X and Y unrounded;
  - the CSV is ASCII, without a byte-order mark, "code,X,Y" per point, the
    same codes and numbers as the JSON;
  - every point lies on its pier line (perpendicular distance <= 1e-8 m);
  - JX: each girder and edge-girder point lies at its file offset from the
    route's tangent at the pier station (1e-8 m);
  - each deck-edge point's true offset is the deck edge's offset within the
    chord sag of the step (step^2 / 8R, R the tightest radius, 250 m);
  - every true station and offset maps back to the point's X, Y through
    `kelvarn station --offset` (1e-8 m).
With a fifth argument "graded" the run had the elevation file of a straight
grade, 100.000 at chainage 1400 to 104.000 at 1720, and a crossfall of -2 %
either side of the design line: each point's elevation (JSON, CSV Z,
column 路面高程) is that grade at its true station, 2 % of its offset below
it (1e-9 m).
Prints "ok" or the first failures, exits 1 on any."""
import json
import math
import subprocess
import sys

import openpyxl

kelvarn, folder, result_file, mainline = sys.argv[1:5]
failures = []


def fail(text):
    failures.append(text)


result = json.load(open(result_file, encoding="utf-8"))
points = result["setting_out"]
# The flat records grouped back into their pier lines, in their order.
lines = []
for p in points:
    if not lines or (lines[-1]["deck"], lines[-1]["name"]) != (p["deck"], p["line"]):
        lines.append({"deck": p["deck"], "name": p["line"], "azimuth": p["azimuth"], "points": []})
    lines[-1]["points"].append(p)
if not points:
    fail("no setting-out points")

# The workbook, through openpyxl.
book = openpyxl.load_workbook(folder + "/setting-out.xlsx")
if book.sheetnames != ["墩台放样表"]:
    fail("sheets %r" % book.sheetnames)
sheet = book["墩台放样表"]
rows = [r for r in sheet.iter_rows(min_row=2, values_only=True) if r[6] is not None]
if len(rows) != len(points):
    fail("workbook rows %d, points %d" % (len(rows), len(points)))
for row, p in zip(rows, points):
    # The workbook keeps 16 significant digits.
    if (row[5], row[6], row[9]) != (p["point"], p["code"], p["true_station_text"]) or \
            abs(row[7] - p["x"]) > 1e-9 or abs(row[8] - p["y"]) > 1e-9:
        fail("workbook row %r against %r" % (row, p))
        break
if sheet.oddHeader.center.text is None or "JX" not in sheet.oddHeader.center.text and result["layout_mode"] == "JX":
    fail("page header %r" % sheet.oddHeader.center.text)

# The CSV: ASCII, no BOM, code,X,Y.
raw = open(folder + "/setting-out.csv", "rb").read()
if raw.startswith(b"\xef\xbb\xbf"):
    fail("the CSV starts with a byte-order mark")
try:
    raw.decode("ascii")
except UnicodeDecodeError:
    fail("the CSV is not ASCII")
csv_rows = [l.split(",") for l in raw.decode("ascii", "replace").splitlines()]
# code,X,Y, and Z where the run had an elevation data file.
if [tuple([r[0]] + [float(v) for v in r[1:]]) for r in csv_rows] != \
        [tuple([p["code"], p["x"], p["y"]] + ([p["elevation"]] if "elevation" in p else [])) for p in points]:
    fail("CSV rows differ from the JSON points")
if len({r[0] for r in csv_rows}) != len(csv_rows):
    fail("CSV codes repeat")

# On the pier line; JX offsets from the pier-station tangent; deck edges.
step = result["step_len"]
sag = step * step / (8 * 250) + 1e-9
for line in lines:
    c = line["points"][0]
    a = math.radians(line["azimuth"])
    ux, uy = math.cos(a), math.sin(a)
    suffix = "l" if line["deck"] == "left" else "r"
    # The route's bearing at the pier station from the centre's tangent
    # direction: the azimuth turned back by the skew toward the left.
    b = a + math.pi - math.radians(result["skew_angle"])
    nx, ny = math.sin(b), -math.cos(b)  # left normal of the tangent
    offsets = result["girder_offset_" + suffix]
    n = result["girder_count_" + suffix]
    edges = {"%sE1" % suffix.upper(): result["edge_girder_offset_%s1" % suffix],
             "%sE2" % suffix.upper(): result["edge_girder_offset_%s2" % suffix]}
    decks = {"%sD1" % suffix.upper(): result["deck_edge_offset_%s1" % suffix],
             "%sD2" % suffix.upper(): result["deck_edge_offset_%s2" % suffix]}
    for p in line["points"]:
        dx, dy = p["x"] - c["x"], p["y"] - c["y"]
        across = abs(dx * uy - dy * ux)
        if across > 1e-8:
            fail("%s: %.3g m off its pier line" % (p["code"], across))
        kind = p["code"].rsplit("-", 1)[1]
        nominal = None
        if kind[0] in "LR" and kind[1:].isdigit():
            nominal = offsets[int(kind[1:])]
        elif kind in edges:
            nominal = edges[kind]
        if nominal is not None and result["layout_mode"] == "JX":
            if abs(dx * nx + dy * ny - nominal) > 1e-8:
                fail("%s: %.12g from the tangent, file offset %g" % (p["code"], dx * nx + dy * ny, nominal))
        if kind in decks and abs(p["offset"] - decks[kind]) > sag:
            fail("%s: true offset %.12g, deck edge %g" % (p["code"], p["offset"], decks[kind]))

# Back through kelvarn station --offset: station and offset to X, Y.
text = "".join("%r %r\n" % (p["true_station"], p["offset"]) for p in points)
run = subprocess.run([kelvarn, "station", "--mainline", mainline], input=text.encode(), capture_output=True)
if run.returncode != 0:
    fail("station: %s" % run.stderr.decode())
else:
    answers = run.stdout.decode().splitlines()[1:]
    for p, answer in zip(points, answers):
        f = answer.split("\t")
        if math.hypot(float(f[4]) - p["x"], float(f[5]) - p["y"]) > 1e-8:
            fail("%s maps back to %s %s" % (p["code"], f[4], f[5]))
            break

# The road-surface elevations, computed here from the straight grade.
if len(sys.argv) > 5 and sys.argv[5] == "graded":
    if sheet.cell(row=1, column=12).value != "路面高程":
        fail("no column 路面高程: %r" % sheet.cell(row=1, column=12).value)
    for row, p in zip(rows, points):
        want = 100 + 4 * (p["true_station"] - 1400) / 320 - 0.02 * abs(p["offset"])
        if abs(p.get("elevation", math.inf) - want) > 1e-9 or abs(row[11] - want) > 1e-9:
            fail("%s: elevation %r (sheet %r), the grade gives %r" % (p["code"], p.get("elevation"), row[11], want))
            break

print("\n".join(failures[:10]) if failures else "ok")
sys.exit(1 if failures else 0)
