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

    run_e2e.py --in-environment ROOT -- COMMAND [ARG...]

runs a command in the environment of every test (tests/environment.cmake,
read without CMake), its HOME, XDG folders and TMPDIR under ROOT: for a
shell script such as an installed package's test.
"""

import sys

from orvane_e2e import main

if __name__ == "__main__":
    sys.exit(main(["sorting_scenarios", "panel_scenarios"], __doc__))
