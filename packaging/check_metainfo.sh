#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# Usage: check_metainfo.sh METAINFO VERSION LANG...
# The AppStream metadata validates, names this version, extends Pidgin's
# desktop id, and carries the summary and the description in every
# catalogue language.
set -u
metainfo=$1 version=$2; shift 2
status=0
fail() { echo "FAIL: $*"; status=1; }
command -v appstreamcli >/dev/null || { echo "SKIP: appstreamcli (Debian's appstream) is not installed"; exit 77; }

appstreamcli validate --pedantic --no-net "$metainfo" || fail "appstreamcli validate"
grep -q '<extends>pidgin.desktop</extends>' "$metainfo" || fail "it does not extend pidgin.desktop"
grep -q "<release version=\"$version\"" "$metainfo" || fail "it does not name the release $version"
for lang in "$@"; do
    grep -q "<summary xml:lang=\"$lang\">" "$metainfo" || fail "no $lang summary"
    grep -q "<p xml:lang=\"$lang\">" "$metainfo" || fail "no $lang description"
done
exit $status
