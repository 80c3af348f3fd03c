# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# How the suites are run, written once: read through a shell that sources
# it, by the Makefile and debian/rules
# (`$(shell . ./tests/run_settings.sh; printf %s "$$NAME")`) and by the e2e
# harness (tests/e2e/orvane_e2e/session.py), which every script and
# autopkgtest that starts Pidgin goes through.

# Widget tests and Pidgin need a display: a private Xvfb started with these
# arguments (xvfb-run -s for the suites; the harness adds -displayfd). A
# 24-bit screen as a desktop's; no TCP; -noreset keeps it up while its
# clients come and go; -br, a black background, from which the
# screenshots of menus and tooltips are cut.
ORVANE_XVFB_ARGS='-screen 0 1024x768x24 -nolisten tcp -noreset -br'
# The in-process suites (the real libpurple and the stand-in only): what the
# sanitizer and clang builds run.
ORVANE_INPROCESS_LABELS='^inprocess$'
# What a build from the release tarball runs, the Debian package's among
# them: the in-process suites, the catalogues' content and the checks of
# the built files. No closing anchor: the value passes through make, which
# would take a dollar sign for its own.
ORVANE_PACKAGE_LABELS='^(inprocess|catalogue|build-check)'
