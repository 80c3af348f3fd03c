#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# Usage: make_dist.sh SOURCE_DIR OUTPUT_DIR
# Writes OUTPUT_DIR/pidgin-orvane-VERSION.tar.xz, the release tarball, from
# the committed tree (git's HEAD) of SOURCE_DIR, VERSION being that tree's
# project version: what is only in the work tree or a build folder stays
# out. So does debian/: it is the Debian packaging, which Debian keeps beside
# the release tarball (its .orig.tar.xz) rather than in it. Needs only git
# and xz.
set -euo pipefail
src=$1 out=$2
. "$(dirname "$0")/source_tree.sh"
source_is_checkout "$src" || { echo "a release is made from a git checkout"; exit 1; }
version=$(source_version "$src")
[ -n "$version" ] || { echo "no project(orvane VERSION ...) in $src's committed CMakeLists.txt"; exit 1; }
name=pidgin-orvane-$version
if [ -n "$(source_git "$src" --no-optional-locks status --porcelain --untracked-files=no)" ]; then
    echo "note: uncommitted changes in $src are not in the tarball"
fi
mkdir -p "$out"
# git archive gives every file the commit's time and one owner: the same
# commit gives the same tarball.
source_git "$src" archive --format=tar --prefix="$name/" HEAD -- . ':(exclude)debian' |
    xz -9 --threads=1 > "$out/$name.tar.xz.tmp"
mv "$out/$name.tar.xz.tmp" "$out/$name.tar.xz"
echo "$out/$name.tar.xz"
