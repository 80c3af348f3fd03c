#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# Usage: build_deb.sh [--user NAME] SOURCE_DIR OUT_DIR [DPKG_BUILDPACKAGE_ARGS...]
# The one way the Debian packages are built. The release tarball of
# SOURCE_DIR's committed tree (make_dist.sh) becomes
# OUT_DIR/pidgin-orvane_VERSION.orig.tar.xz, is unpacked beside it, gets the
# committed debian/ and is built there with dpkg-buildpackage -us -uc, source
# and binary unless the arguments say otherwise (-b, say). The built files
# land in OUT_DIR, which is made afresh.
# --user NAME (run as root): everything after the git calls, the unpacking
# and the build, runs as NAME, who owns OUT_DIR.
# DEB_BUILD_OPTIONS gains parallel=JOBS (ORVANE_JOBS, else the CPU count)
# when it names none.
set -euo pipefail
user=
if [ "${1:-}" = --user ]; then user=$2; shift 2; fi
[ $# -ge 2 ] || { sed -n 's/^# Usage: //p' "$0"; exit 2; }
src=$1 out=$2; shift 2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/source_tree.sh"
source_is_checkout "$src" || { echo "the package is built from a git checkout's committed tree"; exit 1; }
version=$(source_version "$src")
packaged=$(source_git "$src" show HEAD:debian/changelog | dpkg-parsechangelog -l- -S Version)
[ "${packaged%-*}" = "$version" ] ||
    { echo "debian/changelog is at $packaged, the project at $version"; exit 1; }

as_builder() { "$@"; }
if [ -n "$user" ]; then
    gid=$(id -g "$user") || exit 1
    as_builder() { setpriv --reuid="$user" --regid="$gid" --clear-groups -- "$@"; }
fi

rm -rf "$out" && mkdir -p "$out"
out=$(cd "$out" && pwd)
tarball=$("$here/make_dist.sh" "$src" "$out/dist" | tail -1)
orig=$out/pidgin-orvane_$version.orig.tar.xz
mv "$tarball" "$orig" && rmdir "$out/dist"
[ -z "$user" ] || chown -R "$user:$gid" "$out"
tree=$out/pidgin-orvane-$version
as_builder tar -xJf "$orig" -C "$out"
source_git "$src" archive --format=tar HEAD debian | as_builder tar -x -C "$tree"

case " ${DEB_BUILD_OPTIONS:-} " in
    *" parallel="*) ;;
    *) export DEB_BUILD_OPTIONS="parallel=${ORVANE_JOBS:-$(nproc)}${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}" ;;
esac
echo "building pidgin-orvane $packaged in $tree as $(as_builder id -un) (DEB_BUILD_OPTIONS=$DEB_BUILD_OPTIONS)"
cd "$tree"
if [ -n "$user" ]; then
    # The caller's temporary folder may be one the builder cannot write to.
    as_builder env HOME="$out" TMPDIR="$out" dpkg-buildpackage -us -uc "$@"
else
    dpkg-buildpackage -us -uc "$@"
fi
