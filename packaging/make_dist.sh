#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# Usage: make_dist.sh SOURCE_DIR VERSION OUTPUT_DIR
# Writes OUTPUT_DIR/pidgin-orvane-VERSION.tar.xz from the committed tree
# (git's HEAD): what is only in the work tree or a build folder stays out.
set -euo pipefail
src=$1 version=$2 out=$3
name=pidgin-orvane-$version
# Only reading git calls here: they trust the tree even when another user
# owns it (root in a user's clone), where git would refuse it as of
# "dubious ownership".
tree=$(cd "$src" && pwd -P)
git_tree() { git -c safe.directory="$tree" -C "$tree" "$@"; }
git_tree rev-parse --verify -q HEAD >/dev/null ||
    { echo "$src is not a git checkout with commits (git's words above): a release is made from one"; exit 1; }
if [ -n "$(git_tree status --porcelain --untracked-files=no)" ]; then
    echo "note: uncommitted changes in $src are not in the tarball"
fi
mkdir -p "$out"
# git archive gives every file the commit's time and one owner: the same
# commit gives the same tarball.
git_tree archive --format=tar --prefix="$name/" HEAD |
    xz -9 --threads=1 > "$out/$name.tar.xz.tmp"
mv "$out/$name.tar.xz.tmp" "$out/$name.tar.xz"
echo "$out/$name.tar.xz"
