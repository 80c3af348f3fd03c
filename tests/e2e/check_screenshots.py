#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
"""`make screenshots` as a check: scripts/orvane_demo.py takes its pictures
in the real Pidgin under Xvfb, here into a folder of the build, leaving
docs/ as it is, and each picture must be there, drawn (more than two
colours), and of the size its window has.

    check_screenshots.py --build BUILD --out DIR
"""

import argparse
import os
import subprocess
import sys

# No __pycache__ folders in the source tree.
sys.dont_write_bytecode = True
SCRIPTS = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "scripts")
DEMO = os.path.join(SCRIPTS, "orvane_demo.py")
sys.path.insert(0, SCRIPTS)
from orvane_demo import PANEL_LANGUAGES  # noqa: E402

# The demo profile's list window, and Pidgin's Configure dialog around the
# panel (its 400 x 400 scrollable, the dialog's border and buttons) in every
# language the panel fits.
LIST = (260, 500)
DIALOG = (404, 446)


def exactly(size):
    return lambda width, height: (width, height) == size, f"{size[0]} x {size[1]}"


def at_least(size, wider=False):
    def fits(width, height):
        return (width > size[0] if wider else width >= size[0]) and height >= size[1]
    return fits, f"{'wider than ' if wider else 'at least '}{size[0]} x at least {size[1]}"


# The menu and the tooltip are cut from the whole screen: the list with the
# menu beside it, the list with the tooltip over it.
PICTURES = {
    "buddy-list": exactly(LIST),
    "settings-panel": exactly(DIALOG),
    "priority-menu": at_least(LIST, wider=True),
    "tooltip": at_least(LIST),
    **{f"settings-panel-{language}": exactly(DIALOG) for language in PANEL_LANGUAGES},
}


def pictures_of(folder):
    """Each picture's name, size and time of change."""
    found = {}
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        info = os.stat(os.path.join(folder, name))
        found[name] = (info.st_size, info.st_mtime_ns)
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    out = os.path.abspath(args.out)
    subprocess.run(["rm", "-rf", out], check=True)
    docs = os.path.join(os.path.dirname(SCRIPTS), "docs")
    before = pictures_of(docs)
    subprocess.run([sys.executable, DEMO, "screenshots", "--build", args.build, "--out", out], check=True)
    failures = [] if pictures_of(docs) == before else ["the pictures in docs/ changed"]
    for name, (fits, expected) in PICTURES.items():
        path = os.path.join(out, name + ".png")
        if not os.path.isfile(path) or os.path.getsize(path) == 0:
            failures.append(f"{name}.png: missing or empty")
            continue
        shown = subprocess.run(["identify", "-format", "%m %w %h %k", path], capture_output=True, text=True)
        fields = shown.stdout.split()
        if shown.returncode != 0 or len(fields) != 4 or fields[0] != "PNG":
            failures.append(f"{name}.png: not a PNG picture ({shown.stderr.strip()})")
            continue
        width, height, colours = (int(field) for field in fields[1:])
        print(f"{name}.png: {width} x {height}, {colours} colours")
        if not fits(width, height):
            failures.append(f"{name}.png: {width} x {height}, expected {expected}")
        if colours <= 2:
            failures.append(f"{name}.png: {colours} colours, nothing drawn")
    unexpected = sorted(set(os.listdir(out)) - {name + ".png" for name in PICTURES})
    if unexpected:
        failures.append("unexpected files: " + ", ".join(unexpected))
    for failure in failures:
        print("FAIL " + failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
