#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
"""How wide Orvane's settings panel is in each language, in the real Pidgin.

    panel_width.py --build BUILD [--jobs N] [LANG...]

For each language (default: every one of po/LINGUAS, and en for the
untranslated texts) this starts the real /usr/bin/pidgin on a throwaway
profile under a private Xvfb, in that language (a compiled test locale of
the build's test locales; the catalogue of BUILD/locale installed in the profile),
with all three criteria set to Account so that every info button shows. The
end-to-end driver opens the panel the way a user does, Tools -> Plugins ->
Orvane -> Configure Plugin, and reads the dialog as Pidgin lays it out at its
default size. So the figures are the real dialog's: Pidgin's own gtkrc, the
GTK+ theme and the fonts installed on this machine (a machine with other
fonts measures other widths: CI must install the same font packages).

Printed per language:
  asks      the width the panel requests (what it needs to show everything)
  has       the width of the viewport Pidgin's dialog gives the panel: its
            scrollable of 400 px less the two frames of 2 px inside it,
            392 px with Debian's default GTK+ 2 theme
  fits      yes when asks <= has, no horizontal scrollbar, and every widget
            (heading, row labels, combo boxes with their arrows, Reverse
            boxes, info buttons) lies whole inside the viewport
  lines     lines of the heading (more than one where it wraps)
  dir       ltr or rtl, as GTK+ lays the panel out in that language
  heading   the heading as shown ("untranslated" while it is the English one)
and then what sticks out, if anything. The exit status is 1 when a language
does not fit. Build first (make build, or cmake --build BUILD): it needs
BUILD/orvane.so, the driver, the test protocols, catalogues and locales.
A language runs in about a second; languages run side by side (--jobs).
"""

import argparse
import concurrent.futures
import os
import sys

# No __pycache__ folders in the source tree.
sys.dont_write_bytecode = True

from e2e_harness import orvane_e2e  # noqa: E402
from orvane_e2e import BuildPaths, Failure, run_pidgin, work_folder
from orvane_e2e.panel import GEOMETRY_SCRIPT, HEADING, Geometry, all_account_prefs, fit_problems

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def linguas():
    with open(os.path.join(ROOT, "po", "LINGUAS")) as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


def measure(paths, language, keep):
    with work_folder(f"orvane-width-{language}-", keep) as work:
        try:
            report = run_pidgin(paths, all_account_prefs(paths), GEOMETRY_SCRIPT, work,
                                language=None if language == "en" else language)
            return Geometry(report), None
        except Failure as failure:
            return None, str(failure)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    parser.add_argument("--keep", action="store_true",
                        help=f"keep the work folders (as {orvane_e2e.KEEP_VARIABLE}=1 does)")
    parser.add_argument("languages", nargs="*", metavar="LANG")
    args = parser.parse_args()
    paths = BuildPaths.from_build(args.build)
    for missing in paths.missing("module", "driver", "protocols", "locales", "test_locales"):
        sys.exit(f"{missing} is missing: build first (cmake --build {args.build})")
    languages = args.languages or ["en"] + linguas()
    with concurrent.futures.ThreadPoolExecutor(max(1, args.jobs)) as pool:
        results = list(pool.map(lambda lang: measure(paths, lang, args.keep), languages))
    print(f"{'lang':<7} {'asks':>5} {'has':>5} {'fits':>4} {'lines':>5} {'dir':>3}  heading")
    all_fit = True
    for language, (geometry, error) in zip(languages, results):
        if error:
            all_fit = False
            print(f"{language:<7} error: {error.splitlines()[0]}")
            continue
        problems = fit_problems(geometry)
        all_fit &= not problems
        print(f"{language:<7} {geometry.asks:>5} {geometry.has:>5} {'yes' if not problems else 'no':>4} "
              f"{geometry.heading_lines:>5} {geometry.direction:>3}  "
              + ("untranslated" if language != "en" and geometry.heading == HEADING else geometry.heading))
        for problem in problems:
            print(f"        {problem}")
    return 0 if all_fit else 1


if __name__ == "__main__":
    sys.exit(main())
