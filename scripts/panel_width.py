#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
"""How wide Orvane's settings panel is in each language, in the real Pidgin.

    panel_width.py --build BUILD [--jobs N] [LANG...]

For each language (default: every one of po/LINGUAS, and en for the
untranslated texts) this starts the real /usr/bin/pidgin on a throwaway
profile under a private Xvfb, in that language (a compiled test locale of
BUILD/test-locales; the catalogue of BUILD/locale installed in the profile),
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
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import run_e2e  # noqa: E402  (profile seeding, Pidgin under Xvfb, the geometry checks)


def linguas():
    with open(os.path.join(ROOT, "po", "LINGUAS")) as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


def measure(paths, language):
    work = tempfile.mkdtemp(prefix=f"orvane-width-{language}-")
    try:
        report = run_e2e.run_pidgin(paths, run_e2e.all_account_prefs(paths), run_e2e.GEOMETRY_SCRIPT,
                                    work, None if language == "en" else language)
        return run_e2e.Geometry(report), None
    except run_e2e.Failure as failure:
        return None, str(failure)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    parser.add_argument("languages", nargs="*", metavar="LANG")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    paths = {"module": os.path.join(build, "orvane.so"),
             "driver": os.path.join(build, "e2e", "orvane-e2e-driver.so"),
             "protocols": os.path.join(build, "test-protocols"),
             "locales": os.path.join(build, "locale"),
             "test_locales": os.path.join(build, "test-locales")}
    for name in ("module", "driver", "protocols", "locales", "test_locales"):
        if not os.path.exists(paths[name]):
            sys.exit(f"{paths[name]} is missing: build first (cmake --build {args.build})")
    languages = args.languages or ["en"] + linguas()
    with concurrent.futures.ThreadPoolExecutor(max(1, args.jobs)) as pool:
        results = list(pool.map(lambda lang: measure(paths, lang), languages))
    print(f"{'lang':<7} {'asks':>5} {'has':>5} {'fits':>4} {'lines':>5} {'dir':>3}  heading")
    all_fit = True
    for language, (geometry, error) in zip(languages, results):
        if error:
            all_fit = False
            print(f"{language:<7} error: {error.splitlines()[0]}")
            continue
        problems = run_e2e.fit_problems(geometry)
        all_fit &= not problems
        print(f"{language:<7} {geometry.asks:>5} {geometry.has:>5} {'yes' if not problems else 'no':>4} "
              f"{geometry.heading_lines:>5} {geometry.direction:>3}  "
              + ("untranslated" if language != "en" and geometry.heading == run_e2e.HEADING else geometry.heading))
        for problem in problems:
            print(f"        {problem}")
    return 0 if all_fit else 1


if __name__ == "__main__":
    sys.exit(main())
