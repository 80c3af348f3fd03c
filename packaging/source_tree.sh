# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# Sourced by the release and package scripts: read-only git calls on the
# source checkout, and the version of its committed tree.
#
# Every call names the checkout as a safe.directory, so that root (or a CI
# user) may read a clone that another user owns; the scripts only read from
# it, so git's ownership check protects nothing here. Git's own message is
# shown when the folder is no checkout at all.

# source_git SOURCE_DIR ARGS...: git ARGS in SOURCE_DIR.
source_git() {
    local dir=$1; shift
    git -c safe.directory="$(cd "$dir" && pwd -P)" -C "$dir" "$@"
}

# source_is_checkout SOURCE_DIR: true when SOURCE_DIR is a git checkout with
# a commit; otherwise prints git's reason and is false.
source_is_checkout() {
    local why
    command -v git >/dev/null || { echo "git is not installed"; return 1; }
    why=$(source_git "$1" rev-parse --verify -q HEAD 2>&1 >/dev/null) && return 0
    echo "$1 is not a git checkout with a commit${why:+ (git: ${why%%$'\n'*})}"
    return 1
}

# source_version SOURCE_DIR: the project version of the committed tree.
source_version() {
    source_git "$1" show HEAD:CMakeLists.txt |
        sed -n 's/^project(orvane VERSION \([0-9][0-9.]*\).*/\1/p'
}
