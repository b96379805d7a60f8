"""The Debian package as a user gets it.

Builds the package of the build folder with CPack into a temporary folder,
checks its control fields, its documentation files and lintian's verdict,
extracts it with dpkg-deb -x into a temporary root and runs the program
from there: --version, demo into a folder of its own, and run on the
extracted example files.  Exit status 0 when all holds, 1 with the faults
on stderr otherwise.

    package.py --build-dir BUILD --source-dir SOURCE --version VERSION
"""

import argparse
import configparser
import gzip
import os
import shutil
import subprocess
import sys
import tempfile

faults = []


def fault(text):
    faults.append(text)
    print("FAULT: " + text, file=sys.stderr)


def run(command, **options):
    return subprocess.run(command, capture_output=True, text=True, **options)


def field(deb, name):
    return run(["dpkg-deb", "-f", deb, name]).stdout.strip()


def check_control(deb):
    depends = [d.strip() for d in field(deb, "Depends").split(",")]
    names = [d.split(" ")[0] for d in depends]
    # dpkg-shlibdeps found the libraries, those of the window module inside
    # the program too; the run-time data is named by hand.
    for package in ["qt6-translations-l10n", "libqt6core6", "libqt6widgets6", "libqt6gui6", "libxlsxwriter4",
                    "libc6"]:
        if package not in names:
            fault("Depends lacks %s: %s" % (package, depends))
    if field(deb, "Recommends") != "fonts-noto-cjk, xdg-utils":
        fault("Recommends: " + field(deb, "Recommends"))
    if field(deb, "Maintainer") != "Kelvarn maintainers <kelvarn@example.org>":
        fault("Maintainer: " + field(deb, "Maintainer"))
    if field(deb, "Architecture") != "amd64":
        fault("Architecture: " + field(deb, "Architecture"))


def check_lintian(deb):
    if shutil.which("lintian") is None:
        fault("lintian is not installed (./build.sh installs it)")
        return
    result = run(["lintian", "--no-tag-display-limit", deb])
    # lintian exits 1 on an error tag and on a failure of its own.
    if result.returncode != 0 or any(line.startswith("E:") for line in result.stdout.splitlines()):
        fault("lintian:\n" + result.stdout + result.stderr)


def gzip_header(path):
    with open(path, "rb") as f:
        return f.read(10)


def check_files(root, source, version):
    doc = os.path.join(root, "usr/share/doc/kelvarn")
    for path in ["usr/bin/kelvarn", "usr/share/kelvarn/examples/mainline.jdx",
                 "usr/share/kelvarn/help/kelvarn.html", "usr/share/kelvarn/help/kelvarn.en.html",
                 "usr/share/doc/kelvarn/README.md", "usr/share/doc/kelvarn/docs/window-en.png",
                 "usr/share/doc/kelvarn/docs/window.png", "usr/share/doc/kelvarn/docs/result-format.md",
                 "usr/share/doc/kelvarn/docs/result.schema.json", "usr/share/man/man1/kelvarn.1.gz",
                 "usr/share/icons/hicolor/scalable/apps/kelvarn.svg"]:
        if not os.path.isfile(os.path.join(root, path)):
            fault("missing from the package: " + path)
    # Compressed as gzip -9n writes it: no file name (flag bit 3), no time
    # stamp (bytes 4..7), best compression (extra flags 2).
    for path in [os.path.join(doc, "changelog.gz"), os.path.join(root, "usr/share/man/man1/kelvarn.1.gz")]:
        if not os.path.isfile(path):
            continue
        header = gzip_header(path)
        if header[3] & 0x08 or header[4:8] != b"\0\0\0\0" or header[8] != 2:
            fault("%s is not compressed with gzip -9n: %r" % (path, header))
    changelog_path = os.path.join(doc, "changelog.gz")
    if os.path.isfile(changelog_path):
        changelog = gzip.open(changelog_path, "rt", encoding="utf-8").read()
        if not changelog.startswith("kelvarn (%s) " % version):
            fault("changelog's newest entry is not %s: %s" % (version, changelog.splitlines()[0]))
    copyright_path = os.path.join(doc, "copyright")
    if os.path.isfile(copyright_path):
        text = open(copyright_path, encoding="utf-8").read()
        if not text.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"):
            fault("copyright is not in the machine-readable format")
        licence = open(os.path.join(source, "LICENSE"), encoding="utf-8").read()
        last = licence.strip().splitlines()[-1]
        if "License: Expat" not in text or " " + last not in text:
            fault("copyright does not carry the MIT licence of LICENSE")
    desktop_path = os.path.join(root, "usr/share/applications/kelvarn.desktop")
    desktop = configparser.RawConfigParser()
    desktop.optionxform = str
    desktop.read(desktop_path, encoding="utf-8")
    entry = desktop["Desktop Entry"] if desktop.has_section("Desktop Entry") else {}
    for key in ["Name", "Name[zh_CN]", "Comment", "Exec", "Icon"]:
        if not entry.get(key):
            fault("the desktop entry has no " + key)
    if entry.get("Categories") != "Engineering;Science;":
        fault("desktop Categories: %s" % entry.get("Categories"))
    if entry.get("Exec", "").split(" ")[0] != "kelvarn" or entry.get("Icon") != "kelvarn":
        fault("the desktop entry does not start kelvarn with its icon")
    validated = run(["desktop-file-validate", desktop_path]) if shutil.which("desktop-file-validate") else None
    if validated is None:
        fault("desktop-file-validate is not installed (./build.sh installs desktop-file-utils)")
    elif validated.returncode != 0 or validated.stdout.strip():
        fault("desktop-file-validate: " + validated.stdout + validated.stderr)


def check_program(root, work, version):
    program = os.path.join(root, "usr/bin/kelvarn")
    readelf = run(["readelf", "-S", program]).stdout
    if ".symtab" in readelf or ".debug" in readelf:
        fault("the program is not stripped")
    environment = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    environment["HOME"] = work

    def kelvarn(*arguments, cwd=work):
        result = run([program, *arguments], cwd=cwd, env=environment)
        if result.returncode != 0:
            fault("kelvarn %s: exit %d\n%s%s" % (" ".join(arguments), result.returncode, result.stdout,
                                                  result.stderr))
        return result

    first = kelvarn("--version").stdout.splitlines()[:1]
    if first != ["kelvarn " + version]:
        fault("kelvarn --version: %s" % first)
    kelvarn("demo", "demo")
    examples = os.path.join(root, "usr/share/kelvarn/examples")
    # Run in the examples' folder, the files named as the demo's result names
    # them (beside it, no folder).
    kelvarn("run", "--mainline", "mainline.jdx", "--chains", "mainline.dl", "--girders", "mainline_girders.txt",
            "--json", os.path.join(work, "run/result.json"), "--out", os.path.join(work, "run"), cwd=examples)
    # The PNG picture needs the window module the program carries.
    png = os.path.join(work, "run/plan.png")
    kelvarn("run", "--interchange", "interchange.txt", "--girders", "interchange_girders.txt", "--png", png,
            "--png-width", "300", cwd=examples)
    if not os.path.isfile(png) or open(png, "rb").read(8) != b"\x89PNG\r\n\x1a\n":
        fault("kelvarn run --png wrote no PNG picture")
    for folder in ["demo/mainline", "demo/interchange", "run"]:
        for name in ["result.json", "girder-lengths.xlsx", "cantilevers.xlsx", "plan.dxf"]:
            if not os.path.isfile(os.path.join(work, folder, name)):
                fault("not written: %s/%s" % (folder, name))
    # The demo's bundled examples are the installed ones: the same result.
    demo_json = os.path.join(work, "demo/mainline/result.json")
    run_json = os.path.join(work, "run/result.json")
    if os.path.isfile(demo_json) and os.path.isfile(run_json):
        if open(demo_json, "rb").read() != open(run_json, "rb").read():
            fault("demo and run on the installed examples give different results")
        for name in os.listdir(examples):
            written = os.path.join(work, "demo", "interchange" if name.startswith("interchange") else "mainline", name)
            if open(os.path.join(examples, name), "rb").read() != open(written, "rb").read():
                fault("demo wrote %s unlike the installed example" % name)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--version", required=True)
    options = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="kelvarn-package-") as temporary:
        packages = os.path.join(temporary, "packages")
        made = run(["cpack", "-G", "DEB", "-B", packages, "--config",
                    os.path.join(os.path.abspath(options.build_dir), "CPackConfig.cmake")], cwd=temporary)
        deb = os.path.join(packages, "kelvarn_%s_amd64.deb" % options.version)
        if made.returncode != 0 or not os.path.isfile(deb):
            fault("cpack did not make %s:\n%s%s" % (os.path.basename(deb), made.stdout, made.stderr))
            return 1
        check_control(deb)
        check_lintian(deb)
        root = os.path.join(temporary, "root")
        extracted = run(["dpkg-deb", "-x", deb, root])
        if extracted.returncode != 0:
            fault("dpkg-deb -x: " + extracted.stderr)
            return 1
        check_files(root, os.path.abspath(options.source_dir), options.version)
        work = os.path.join(temporary, "work")
        os.makedirs(work)
        check_program(root, work, options.version)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
