#!/usr/bin/env python3
"""Writes the input files of a 200-span, two-deck viaduct for timing whole
runs: a main line at survey coordinates (northing about 3.3e6 m, easting
about 5e5 m) with curves of R 1500 and 150 m spirals turning alternately
right and left, 30 m spans, 10 girders per deck, skew 60 degrees.

  make_viaduct.py DIR   writes DIR/viaduct.jdx and DIR/viaduct_girders.txt
"""
import os
import sys


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    x0, y0 = 3300000.0, 500000.0
    lines = ["viaduct", "0", "P0", "%.3f %.3f 0 0 0" % (x0, y0)]
    for k in range(1, 7):
        lines += ["P%d" % k, "%.3f %.3f 1500 150 150" % (x0 + 1200 * k, y0 + (300 if k % 2 else 0))]
    lines += ["P7", "%.3f %.3f 0 0 0" % (x0 + 8400, y0 + 300)]
    with open(os.path.join(folder, "viaduct.jdx"), "w") as f:
        f.write("\n".join(lines) + "\n")
    rows = ["60", "0.9 9x1.8", "-0.9 9x-1.8", "17.6 0.4 -0.4 -17.6", "18.1 0.2 -0.2 -18.1"]
    for i in range(200):
        start = 500 + 30 * i
        rows.append("%d %d %d 0.08 2" % (i + 1, start, start + 30))
    with open(os.path.join(folder, "viaduct_girders.txt"), "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
