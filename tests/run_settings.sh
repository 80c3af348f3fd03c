# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# How the suites are run, written once: sourced by the shell scripts and
# read by the Makefile and debian/rules through a shell
# (`$(shell . ./tests/run_settings.sh; printf %s "$$NAME")`).

# Widget tests need a display: a private Xvfb started with these arguments.
ORVANE_XVFB_ARGS='-screen 0 1024x768x24 -nolisten tcp -noreset'
# The in-process suites (the real libpurple and the stand-in only): what the
# sanitizer and clang builds run.
ORVANE_INPROCESS_LABELS='^inprocess$'
# What a build from the release tarball runs, the Debian package's among
# them: the in-process suites, the catalogues' content and the checks of
# the built files. No closing anchor: the value passes through make, which
# would take a dollar sign for its own.
ORVANE_PACKAGE_LABELS='^(inprocess|catalogue|build-check)'
