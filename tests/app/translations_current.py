#!/usr/bin/env python3
"""Checks that translations/kelvarn_en.ts is current with the catalogue.

  translations_current.py --lupdate LUPDATE --source-dir DIR

lupdate reads the catalogue's source texts from src/app into a copy of the
.ts (kept vanished messages and all), as "cmake --build build --target
kelvarn_lupdate" would; the check fails when that copy differs from the
file, naming the new, changed and vanished messages, and when the file
holds a translation that is not finished.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET


def messages(path):
    """{(context, source, key): (numerus, translation type)} of a .ts file."""
    found = {}
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for m in context.iter("message"):
            t = m.find("translation")
            found[(name, m.findtext("source"), m.findtext("comment"))] = (
                m.get("numerus") == "yes", t.get("type", "") if t is not None else "missing")
    return found


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--lupdate", required=True)
    ap.add_argument("--source-dir", required=True)
    a = ap.parse_args()
    ts = os.path.join(a.source_dir, "translations", "kelvarn_en.ts")
    problems = []
    for key, (_, kind) in sorted(messages(ts).items()):
        if kind:
            problems.append("%s translation: %s (%s)" % (kind, key[2], key[1][:60]))
    with tempfile.TemporaryDirectory() as work:
        copy = os.path.join(work, "kelvarn_en.ts")
        shutil.copyfile(ts, copy)
        subprocess.run([a.lupdate, "-silent", "-locations", "none", "-source-language", "zh_CN",
                        "-target-language", "en", os.path.join(a.source_dir, "src", "app"), "-ts", copy],
                       check=True)
        before, after = messages(ts), messages(copy)
        for key, (numerus, kind) in sorted(after.items()):
            if key not in before:
                problems.append("new or changed message: %s (%s)" % (key[2], key[1][:60]))
            elif kind == "vanished" or kind == "obsolete":
                problems.append("vanished message: %s (%s)" % (key[2], key[1][:60]))
            elif numerus != before[key][0]:
                problems.append("numerus changed: %s" % key[2])
        with open(ts, "rb") as f, open(copy, "rb") as g:
            if f.read() != g.read() and not problems:
                problems.append("lupdate rewrites the file (run the kelvarn_lupdate target)")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
