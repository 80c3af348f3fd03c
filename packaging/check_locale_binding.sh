#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# Usage: check_locale_binding.sh BUILD_DIR
# The system install (staged with DESTDIR in a scratch folder) puts the
# catalogues into one locale folder, and the installed module names exactly
# that folder, absolute, as a text of its own: the folder its start-up binds
# second. A module built with a relative folder, or another one, finds no
# catalogue once installed and shows English. The expectation comes from
# where the install rules put the files, not from the build's variables.
set -u
# Byte-wise ranges and sorting, English messages of dpkg, whatever the build's locale.
export LC_ALL=C
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

DESTDIR=$work/stage cmake --install "$build" --component system >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "cmake --install --component system"; exit 1; }
catalogues=$(cd "$work/stage" && find . -path '*/LC_MESSAGES/pidgin-orvane.mo' | sed 's|^\.||' | sort)
[ -n "$catalogues" ] || { fail "the system install has no catalogue"; exit 1; }
folders=$(sed 's|/[^/]*/LC_MESSAGES/pidgin-orvane\.mo$||' <<<"$catalogues" | sort -u)
[ "$(wc -l <<<"$folders")" = 1 ] || fail "the catalogues went into more than one folder: $folders"
folder=$(head -n 1 <<<"$folders")
echo "catalogues installed under $folder"
module=$(cd "$work/stage" && find . -name orvane.so -type f | sed 's|^\.||' | head -n 1)
[ -n "$module" ] || { fail "the system install has no module"; exit 1; }
tr '\0' '\n' <"$work/stage$module" | grep -qxF -- "$folder" ||
    fail "the installed module $module does not name $folder; it names: $(tr '\0' '\n' <"$work/stage$module" | grep -x '[^ ]*share/locale[^ ]*' | head -n 3)"
exit $status
