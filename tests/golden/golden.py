#!/usr/bin/env python3
"""Golden outputs: runs kelvarn on the example bridges and a few more, and
compares a SHA-256 of each part of every output with the recorded one.

  golden.py --kelvarn BIN            check (exit 1 and a list on a difference)
  golden.py --kelvarn BIN --update   record the outputs anew

Parts: the JSON result, every part of both workbooks except
docProps/core.xml (it holds the time of writing), the DXF drawing, the SVG
picture, the IFC model (its header's time stamp, the newest input file's
modification time, which a checkout sets anew, taken out) and the text the
station command prints.  A few whole files are
kept beside the hashes (files/) so that a difference can be read.
A change that alters an output on purpose records the outputs anew with
--update, and its review checks that the difference of hashes.txt touches
only what it set out to change.
"""
import argparse
import hashlib
import os
import re
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
# The inputs are named relative to the source tree and kelvarn runs there:
# the result names its input files as given, so the recorded hashes hold on
# every checkout.
EX = "examples"
CASES = os.path.join("tests", "golden", "cases")

MAINLINE = ["--mainline", os.path.join(EX, "mainline.jdx"), "--chains", os.path.join(EX, "mainline.dl")]
INTERCHANGE = ["--interchange", os.path.join(EX, "interchange.txt")]

# name, arguments of `kelvarn run` (the outputs are added)
RUNS = [
    ("mainline", MAINLINE + ["--girders", os.path.join(EX, "mainline_girders.txt")]),
    ("interchange", INTERCHANGE + ["--girders", os.path.join(EX, "interchange_girders.txt")]),
    ("mainline_px", MAINLINE + ["--girders", os.path.join(CASES, "mainline_px_girders.txt"),
                                "--step", "0.25", "--segment", "1.5"]),
    ("interchange_skew", INTERCHANGE + ["--girders", os.path.join(CASES, "interchange_skew_girders.txt"),
                                        "--no-labels", "--colors", "1,2,3,4,5,6,7",
                                        "--text-height", "0.8", "--step", "0.2"]),
    ("interchange_plain", INTERCHANGE + ["--girders", os.path.join(EX, "interchange_girders.txt"),
                                         "--no-cantilever-lines"]),
]

# name, arguments of `kelvarn station`
STATIONS = [
    ("mainline_table", ["--mainline", os.path.join(EX, "mainline.jdx"), "--table"]),
    ("interchange_table", INTERCHANGE + ["--table"]),
    ("mainline_points", ["--mainline", os.path.join(EX, "mainline.jdx"),
                         "--", "-10", "0", "1000", "1100.5", "1250", "1333.333", "1500", "1700", "2000"]),
    ("interchange_points", INTERCHANGE + ["--", "-5", "0", "100", "139.684", "240", "400", "600", "700"]),
]

WHOLE = {"mainline/result.json", "interchange_table/stdout.txt", "mainline_table/stdout.txt"}


# The time stamp of the IFC header: FILE_NAME('bridge.ifc','2024-01-02T03:04:05',...
IFC_TIME = re.compile(rb"^(FILE_NAME\('(?:[^']|'')*',)'[0-9T:-]+'", re.M)


def sha(data):
    return hashlib.sha256(data).hexdigest()


def collect(kelvarn, work):
    """The parts of every output: {part name: bytes}."""
    parts = {}
    env = dict(os.environ, LC_ALL="C.UTF-8")
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    for name, args in RUNS:
        out = os.path.join(work, name)
        cmd = [kelvarn, "run"] + args + ["--json", out + ".json", "--out", out, "--svg", out + ".svg"]
        subprocess.run(cmd, check=True, env=env, cwd=ROOT, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(out + ".json", "rb") as f:
            parts[name + "/result.json"] = f.read()
        with open(out + ".svg", "rb") as f:
            parts[name + "/plan.svg"] = f.read()
        with open(os.path.join(out, "plan.dxf"), "rb") as f:
            parts[name + "/plan.dxf"] = f.read()
        with open(os.path.join(out, "setting-out.csv"), "rb") as f:
            parts[name + "/setting-out.csv"] = f.read()
        with open(os.path.join(out, "bridge.ifc"), "rb") as f:
            parts[name + "/bridge.ifc"] = IFC_TIME.sub(b"\\1'TIME'", f.read(), count=1)
        for book in ("girder-lengths.xlsx", "cantilevers.xlsx", "setting-out.xlsx"):
            with zipfile.ZipFile(os.path.join(out, book)) as z:
                for member in sorted(z.namelist()):
                    if member == "docProps/core.xml":
                        continue
                    parts[name + "/" + book + "/" + member] = z.read(member)
    for name, args in STATIONS:
        r = subprocess.run([kelvarn, "station"] + args, check=True, env=env, cwd=ROOT, capture_output=True)
        parts[name + "/stdout.txt"] = r.stdout
    return parts


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--kelvarn", required=True)
    ap.add_argument("--update", action="store_true")
    a = ap.parse_args()
    hashes_file = os.path.join(HERE, "hashes.txt")
    with tempfile.TemporaryDirectory() as work:
        parts = collect(os.path.abspath(a.kelvarn), work)
    lines = ["%s  %s" % (sha(data), name) for name, data in sorted(parts.items())]
    if a.update:
        with open(hashes_file, "w") as f:
            f.write("\n".join(lines) + "\n")
        os.makedirs(os.path.join(HERE, "files"), exist_ok=True)
        for name in WHOLE:
            with open(os.path.join(HERE, "files", name.replace("/", "__")), "wb") as f:
                f.write(parts[name])
        print("recorded %d parts" % len(lines))
        return 0
    with open(hashes_file) as f:
        recorded = dict((l.split("  ", 1)[1], l.split("  ", 1)[0]) for l in f.read().splitlines() if l)
    now = dict((name, sha(data)) for name, data in parts.items())
    bad = sorted(n for n in set(recorded) | set(now) if recorded.get(n) != now.get(n))
    for n in bad:
        print("differs: %s (recorded %s, now %s)" % (n, recorded.get(n, "-")[:12], now.get(n, "-")[:12]))
    print("%d passed, %d failed" % (len(now) - len([n for n in bad if n in now]), len(bad)))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
