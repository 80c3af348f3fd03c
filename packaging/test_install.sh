#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# Usage: test_install.sh BUILD_DIR SYSTEM_PLUGINDIR SYSTEM_LOCALEDIR METAINFO_DIR LANG...
# The user install puts the module and every catalogue where Pidgin and the
# module's start-up look, and the uninstall removes exactly those files;
# the system install (staged with DESTDIR) has Pidgin's layout under the
# prefix, and its uninstall empties it again.
set -u
build=$1 plugindir=$2 localedir=$3 metainfodir=$4; shift 4
langs=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

# A user folder that already holds files of its own, which must survive.
user=$work/home/.purple
mkdir -p "$user/plugins" "$user/locale/de/LC_MESSAGES"
echo keep > "$user/plugins/other.so"
echo keep > "$user/locale/de/LC_MESSAGES/pidgin.mo"
(cd "$work" && find home | sort) > "$work/before"

HOME=$work/home cmake --build "$build" --target install-user >/dev/null || fail "install-user"
[ -f "$user/plugins/orvane.so" ] || fail "no $user/plugins/orvane.so"
cmp -s "$build/orvane.so" "$user/plugins/orvane.so" || fail "installed module differs from the built one"
for lang in "${langs[@]}"; do
    [ -f "$user/locale/$lang/LC_MESSAGES/pidgin-orvane.mo" ] || fail "no $lang catalogue in $user/locale"
done
HOME=$work/home cmake --build "$build" --target uninstall-user >/dev/null || fail "uninstall-user"
(cd "$work" && find home | sort) > "$work/after"
diff -u "$work/before" "$work/after" || fail "the user folder differs after install and uninstall"

# ORVANE_USER_DIR names another folder, as `pidgin -c DIR` uses one.
ORVANE_USER_DIR=$work/profile HOME=$work/home cmake --build "$build" --target install-user >/dev/null
[ -f "$work/profile/plugins/orvane.so" ] || fail "ORVANE_USER_DIR not honoured"
ORVANE_USER_DIR=$work/profile HOME=$work/home cmake --build "$build" --target uninstall-user >/dev/null
[ -z "$(ls -A "$work/profile")" ] || fail "uninstall left files in ORVANE_USER_DIR: $(ls -A "$work/profile")"

stage=$work/stage
DESTDIR=$stage cmake --install "$build" >/dev/null || fail "cmake --install"
expected=("$stage$plugindir/orvane.so" "$stage$metainfodir/org.example.orvane.metainfo.xml")
for lang in "${langs[@]}"; do
    expected+=("$stage$localedir/$lang/LC_MESSAGES/pidgin-orvane.mo")
done
printf '%s\n' "${expected[@]}" | sort > "$work/expected"
find "$stage" -type f | sort > "$work/installed"
diff -u "$work/expected" "$work/installed" || fail "the system install has other files than the module, the catalogues and the metadata"
DESTDIR=$stage cmake --build "$build" --target uninstall-system >/dev/null || fail "uninstall-system"
left=$(find "$stage" -type f)
[ -z "$left" ] || fail "uninstall-system left: $left"
exit $status
