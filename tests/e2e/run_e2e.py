#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
"""End-to-end scenarios of Orvane in the real Pidgin, under a private Xvfb.

Each scenario seeds a fresh configuration directory from fixtures/world
(accounts.xml, blist.xml, the log files of logs.txt) and a prefs.xml of its
own, starts /usr/bin/pidgin -c DIR -d with orvane.so and the driver module
(driver.cpp) listed in /pidgin/plugins/loaded, lets the driver run the
scenario's commands (script.h) and checks the driver's report. A run that
hangs, crashes, or reports an error fails with Pidgin's debug log attached.
The harness is the orvane_e2e package beside this file; the scenarios are
sorting_scenarios.py and panel_scenarios.py, or the modules --suite names.

    run_e2e.py [--suite MODULE_OR_FILE.py]... --list
    run_e2e.py --module orvane.so --driver orvane-e2e-driver.so \
               --protocols DIR [--standin orvane-e2e-standin] \
               [--locales BUILD/locale --test-locales BUILD/test-locales] \
               [--keep] SCENARIO...

A scenario in a language (NAME@LANG, e.g. panel-fits@de) runs Pidgin in that
language the way a user's session does: the compiled test locale of
BUILD/test-locales selects Pidgin's, GTK+'s and the module's catalogues, and
the module's own catalogue is installed in the profile's locale folder.
Each scenario's work folder is removed afterwards, also when it fails;
--keep or ORVANE_KEEP_TMP=1 keeps it.

    run_e2e.py --in-environment ROOT [--language LANG --test-locales DIR] \
               [--xvfb] -- COMMAND [ARG...]

runs a command in the environment of every test (tests/environment.txt),
its HOME, XDG folders and TMPDIR under ROOT, in a catalogue language when
asked, on a private Xvfb (tests/run_settings.sh's arguments) with --xvfb:
for a shell script such as an installed package's test.

    run_e2e.py --in-environment ROOT [--language LANG --test-locales DIR] \
               --pidgin PROFILE [--until-window TITLE]

starts /usr/bin/pidgin -c PROFILE -d -n the same way, on a private Xvfb,
until its window TITLE (default "Buddy List") is up, and asks it to quit;
0 when the window came up and Pidgin exited with 0. Its debug log is
ROOT/pidgin.log.
"""

import sys

# No __pycache__ folders in the source tree, also where the caller's
# environment does not say so (tests/environment.txt does for CTest).
sys.dont_write_bytecode = True

from orvane_e2e import main  # noqa: E402

if __name__ == "__main__":
    sys.exit(main(["sorting_scenarios", "panel_scenarios"], __doc__))
