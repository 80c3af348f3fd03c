#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# Usage: check_dist.sh SOURCE_DIR VERSION
# Makes the release tarball of SOURCE_DIR's committed tree in a scratch
# folder and checks that it holds exactly the committed files but the Debian
# packaging (debian/) under one pidgin-orvane-VERSION/ folder, and that root
# gets the same tarball from a clone another user owns. Building it and
# running its suites is `make distcheck`'s, and the Debian package build's
# (package.deb_builds_clean). Skipped (77) outside a git checkout, as in an
# unpacked tarball.
set -u
src=$1 version=$2
. "$src/packaging/source_tree.sh"
source_is_checkout "$src" || { echo "SKIP: the release tarball is made from a git checkout"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

tarball=$("$src/packaging/make_dist.sh" "$src" "$work" | tail -1) || fail "make_dist.sh"
name=pidgin-orvane-$version
[ "$tarball" = "$work/$name.tar.xz" ] || fail "unexpected tarball $tarball"

tar -tJf "$tarball" | grep -v '/$' | sed "s|^$name/||" | sort > "$work/listed"
source_git "$src" ls-tree -r --name-only HEAD | grep -v '^debian/' | sort > "$work/committed"
diff -u "$work/committed" "$work/listed" || fail "the tarball is not the committed tree"
grep -qE '(^|/)(build[^/]*|obj-[^/]*)/' "$work/listed" && fail "the tarball holds a build folder"
for file in COPYING NEWS README.md CMakeLists.txt; do
    grep -qx "$file" "$work/listed" || fail "the tarball lacks $file"
done
grep -q '^debian/' "$work/listed" && fail "the tarball holds debian/"

# Run as root, the same tarball comes from a clone that another user owns,
# where git's ownership check would refuse to read without safe.directory.
if [ "$(id -u)" = 0 ] && id nobody >/dev/null 2>&1; then
    source_git "$src" clone -q --no-hardlinks . "$work/foreign" || fail "cloning $src"
    chown -R nobody "$work/foreign"
    "$src/packaging/make_dist.sh" "$work/foreign" "$work/foreign-dist" > "$work/foreign.log" 2>&1 ||
        { cat "$work/foreign.log"; fail "make_dist.sh as root in a clone that nobody owns"; }
    cmp -s "$tarball" "$work/foreign-dist/$name.tar.xz" || fail "the clone that nobody owns gave another tarball"
    [ -z "$(find "$work/foreign" -user root)" ] || fail "make_dist.sh wrote into a clone that root does not own"
    echo "the same tarball from a clone that nobody owns, read as root"
fi

echo "$name.tar.xz: $(wc -l < "$work/listed") files, exactly the committed tree but debian/"
