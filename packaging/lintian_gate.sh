#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# Usage: lintian_gate.sh LOG
# The one lintian rule of every check (packaging/check_deb.sh on this
# machine, packaging/check_buildd.sh in a buildd root of any suite), read
# from the output of `lintian --pedantic --display-info --display-experimental`
# in LOG: no tag of any level may remain. A tag the package cannot avoid is
# overridden in debian/*lintian-overrides with its reason, so what is left
# is a fault; the level says how sure lintian is, not whether to mend it.
# Two kinds of tag pass, because they are about the lintian that runs, not
# about the package, which is built and checked by the lintians of Debian 12,
# Debian 13 and unstable alike:
#   - newer-standards-version: the package follows the Debian Policy of
#     unstable, the suite it is uploaded to; an older lintian (Debian 12's
#     knows 4.6.2) does not know that policy yet;
#   - unused-override for the overrides only some lintians need: Debian
#     12's asks for Priority and cannot read a version 5 watch file; only
#     unstable's complains of compat 13 and of the Rules-Requires-Root field;
#     only those that read the version 5 watch file (Debian 12's as version
#     1, and unstable's) ask for a signature check in it;
#   - alien-tag for an override of a tag that only a newer lintian knows
#     (unstable's redundant-rules-requires-root-no-field): an older one
#     calls the override's tag unknown.
# Prints the failing tags; exits 1 when there are any.
set -eu
versioned='recommended-field|missing-debian-watch-file-standard|package-uses-old-debhelper-compat-version'
versioned="$versioned|redundant-rules-requires-root-no-field|debian-watch-does-not-check-openpgp-signature"
left=$(grep -E '^[EWIPX]: pidgin-orvane[^:]*: ' "$1" |
    grep -vE '^W: [^:]*: newer-standards-version ' |
    grep -vE "^I: [^:]*: unused-override ($versioned) " |
    grep -vE '^E: [^:]*: alien-tag redundant-rules-requires-root-no-field ' || true)
[ -n "$left" ] || exit 0
echo "lintian: tags without an override and its reason:"
printf '%s\n' "$left" | sed 's/^/  /'
exit 1
