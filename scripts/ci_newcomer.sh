#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
#
# Orvane on a Debian release as a newcomer meets it (CI: Debian 13,
# trixie), after the normal suite has run on the Debian 12 machine itself:
# a fresh clone of the tree in a root that has only what a newcomer starts
# from, and the README's two commands in it.
#
#   1. the root: `mmdebstrap --variant=minbase` with git, make, sudo and
#      ca-certificates, apt installing Recommends as a newcomer's does, and
#      an ordinary user with password-less sudo; its tarball is kept in
#      ORVANE_CI_CACHE/roots (packaging/debian_root.sh: one age rule, 7 days);
#   2. every run unpacks it afresh into a temporary folder, removed at the
#      end whatever happens; each command runs in it in a mount and PID
#      namespace of its own (unshare, chroot), so nothing stays mounted or
#      running; the packages apt downloads there are kept for the next run
#      in ORVANE_CI_CACHE/debs/newcomer-SUITE, pruned by apt-get autoclean;
#   3. the commit cloned into the user's home, then there:
#        as root:      make demo (headless), into build-root;
#        as the user:  make demo (headless), then make test with the
#                      system-wide package test (ORVANE_SYSTEM_TESTS=1),
#                      which installs and removes the package in the root;
#                      nothing new may be left in the user's home or /tmp;
#      `make` installs what each needs, with apt as root and through sudo
#      as the user, as for anyone following the README;
#   4. a summary of the versions, the steps and the test counts (from
#      ctest's JUnit files); non-zero when anything failed. The logs and
#      JUnit files go to ORVANE_CI_LOGS/newcomer-SUITE.
#
# It changes the machine outside any temporary folder (the cache), so it
# runs only when asked: by CI (CI=true) or with ORVANE_NEWCOMER=1. It needs
# root (chroot, mount) and mmdebstrap on this machine (.ci/run installs it
# for the run).
#
# Options: --fresh      makes the root afresh (not cached) for this run;
#          --rev REV    tests that commit instead of HEAD.
# Environment: ORVANE_CI_SUITE (default trixie), ORVANE_NEWCOMER_MIRROR
# and ORVANE_NEWCOMER_SECURITY_MIRROR (default: those of this machine's
# apt sources), ORVANE_NEWCOMER_RECOMMENDS=0 (leave Recommends out),
# ORVANE_JOBS (default: nproc), ORVANE_CI_CACHE, ORVANE_CI_LOGS.
set -euo pipefail

readonly SUITE=${ORVANE_CI_SUITE:-trixie}
readonly BUILDER=orvane
export PATH=/usr/local/sbin:/usr/sbin:/sbin:$PATH

ROOT_TAG=$SUITE
ROOT_TAIL_LINES=120
ROOT_CACHED=1
. "$(dirname "$0")/../packaging/debian_root.sh"
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
MIRROR=${ORVANE_NEWCOMER_MIRROR:-$(host_mirror)}
SECURITY=${ORVANE_NEWCOMER_SECURITY_MIRROR:-$(host_security_mirror)}
RECOMMENDS=${ORVANE_NEWCOMER_RECOMMENDS:-1}
JOBS=${ORVANE_JOBS:-$(nproc)}
LOGS_OUT=${ORVANE_CI_LOGS:-$ORVANE_CI_CACHE/logs/$(date +%Y%m%d-%H%M%S)-$$}/newcomer-$SUITE
DEBS=$ORVANE_CI_CACHE/debs/newcomer-$SUITE
REVISION=HEAD
HOME_IN_ROOT=/home/$BUILDER
TREE_IN_ROOT=$HOME_IN_ROOT/src
SUMMARY=()

usage() { sed -n '/^# Orvane on a Debian/,/^set -euo/p' "$0" | sed -e '$d' -e 's/^# \{0,1\}//'; }

while [ $# -gt 0 ]; do
    case $1 in
        --fresh) ROOT_CACHED= ;;
        --rev) [ $# -ge 2 ] || die "--rev needs a revision"; REVISION=$2; shift ;;
        -h | --help) usage; exit 0 ;;
        *) usage >&2; die "unknown argument: $1" ;;
    esac
    shift
done
if [ "${CI:-}" != true ] && [ "${ORVANE_NEWCOMER:-}" != 1 ]; then
    say "This check keeps a $SUITE root and packages in $ORVANE_CI_CACHE: it changes this machine."
    say "It runs only in CI (CI=true) or when asked with ORVANE_NEWCOMER=1; nothing was done."
    exit 2
fi
[ "$(id -u)" = 0 ] || die "needs root (chroot and mount); nothing was done"
for tool in git mmdebstrap unshare chroot flock; do
    command -v "$tool" >/dev/null || die "needs $tool on this machine; nothing was done"
done
[ -n "$MIRROR" ] || die "no Debian archive in this machine's apt sources; set ORVANE_NEWCOMER_MIRROR"
case $SUITE in *[!a-z0-9-]* | '') die "ORVANE_CI_SUITE wants a Debian suite name, not '$SUITE'" ;; esac

WORK=$(mktemp -d "${TMPDIR:-/var/tmp}/orvane-newcomer.XXXXXX")
ROOT_WORK=$WORK ROOT_LOGS=$WORK/logs ROOT_NEW_TARBALL=
ROOT=$WORK/root
mkdir -p "$ROOT_LOGS"
exec 3>&1 4>&2

cleanup() {
    local status=$?
    trap - EXIT INT TERM HUP
    set +e
    exec >&3 2>&4
    end_steps "$status"
    print_summary "$status"
    mkdir -p "$LOGS_OUT" && cp -r "$ROOT_LOGS/." "$LOGS_OUT/" && say "logs of this run in $LOGS_OUT"
    rm -rf --one-file-system -- "$WORK" || status=1
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

as_root() { in_root "$ROOT" "$@"; }
as_user() { in_root "$ROOT" --user "$BUILDER" "$@"; }

# The packages of earlier runs, into the root's apt cache and out again
# (hard links where the folders share a file system), each under the
# cache's lock for the moment of the copy: two runs may share the cache,
# never a folder apt writes to.
with_debs_lock() {
    mkdir -p "$(dirname "$DEBS")"
    (flock -w "$ROOT_LOCK_TIMEOUT" 9 || { echo "waited $ROOT_LOCK_TIMEOUT s for $DEBS.lock"; exit 1; }; "$@") 9>"$DEBS.lock"
}
copy_debs() { # FROM TO: the .debs of FROM, and only those, in TO
    rm -rf "$2.new" && mkdir -p "$2.new"
    find "$1" -maxdepth 1 -name '*.deb' -exec cp -l -t "$2.new" {} + 2>/dev/null ||
        find "$1" -maxdepth 1 -name '*.deb' -exec cp -t "$2.new" {} +
    rm -rf "$2.old"; [ ! -d "$2" ] || mv "$2" "$2.old"
    mv "$2.new" "$2" && rm -rf "$2.old"
}
debs_in() {
    [ -d "$DEBS" ] || return 0
    with_debs_lock copy_debs "$DEBS" "$ROOT/var/cache/apt/archives"
}
# What apt can no longer download goes (autoclean), the rest is kept.
debs_out() {
    as_root apt-get autoclean -q && with_debs_lock copy_debs "$ROOT/var/cache/apt/archives" "$DEBS"
}

make_root() {
    local options=(--variant=minbase --include=git,make,sudo,ca-certificates
        --customize-hook="chroot \"\$1\" useradd --create-home --shell /bin/bash $BUILDER"
        # The user runs `make`, which installs what it needs through sudo.
        --customize-hook="echo '$BUILDER ALL=(ALL:ALL) NOPASSWD: ALL' > \"\$1/etc/sudoers.d/$BUILDER\""
        # No service starts inside the root (mmdebstrap's own guard is only
        # for the bootstrap).
        --customize-hook='printf "#!/bin/sh\nexit 101\n" > "$1/usr/sbin/policy-rc.d"; chmod 755 "$1/usr/sbin/policy-rc.d"'
        --customize-hook='printf "127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost ip6-loopback\n" > "$1/etc/hosts"')
    [ "$RECOMMENDS" != 1 ] || options+=(--aptopt='APT::Install-Recommends "true"')
    root_tarball "newcomer-$SUITE" "$SUITE" "$MIRROR" "$SECURITY" "${options[@]}" ||
        die "no $SUITE root could be made from $MIRROR (see above); nothing is left behind"
    step "the root unpacked" "$ROOT_LOGS/unpack.log" unpack_root "$ROOT_TARBALL" "$ROOT" || exit 1
}

# The commit, cloned into the user's home: the README's commands run in a
# fresh clone, and the release and package checks need a checkout. Root
# works in the same clone (owned by the user).
stage_tree() {
    local commit
    commit=$(git -c safe.directory="$SOURCE" -C "$SOURCE" rev-parse --verify -q "$REVISION^{commit}") ||
        die "$SOURCE has no commit $REVISION: nothing to test"
    git -c safe.directory="$SOURCE" -c safe.directory="$SOURCE/.git" clone -q --no-hardlinks --no-checkout \
        "$SOURCE" "$ROOT$TREE_IN_ROOT"
    git -C "$ROOT$TREE_IN_ROOT" checkout -q --detach "$commit"
    chroot "$ROOT" chown -R "$BUILDER:$BUILDER" "$TREE_IN_ROOT"
    SUMMARY+=("tree: commit ${commit:0:12}, cloned into $TREE_IN_ROOT")
}

# What is in the user's home and the root's /tmp, but for the clone: a
# suite must leave them as it found them.
home_and_tmp() {
    (cd "$ROOT" && find ".$HOME_IN_ROOT" ./tmp -mindepth 1 -maxdepth 3 \
        -not -path ".$TREE_IN_ROOT" -not -path ".$TREE_IN_ROOT/*" | sed 's|^\.||' | sort)
}

# stage NAME WHO COMMAND: the command in the clone as root or the user; the
# JUnit files its ctest runs wrote are kept beside its log.
stage() {
    local name=$1 who=$2 command=$3 status=0 as=as_user file
    [ "$who" = root ] && as=as_root
    find "$ROOT$TREE_IN_ROOT" -maxdepth 2 -name ctest-junit.xml -delete
    step "$name ($who): $command" "$ROOT_LOGS/$name.log" $as sh -c "cd $TREE_IN_ROOT && $command" || status=$?
    for file in "$ROOT$TREE_IN_ROOT"/*/ctest-junit.xml; do
        [ -f "$file" ] || continue
        file=${file#"$ROOT$TREE_IN_ROOT/"}
        cp "$ROOT$TREE_IN_ROOT/$file" "$ROOT_LOGS/junit-$name-${file%%/*}.xml"
    done
    return $status
}

run_project() {
    local status=0 before left
    # Headless: no DISPLAY, so the demo runs under Xvfb and prints.
    stage demo-root root "make demo BUILD=build-root JOBS=$JOBS" || status=1
    stage demo-user "$BUILDER" "make demo JOBS=$JOBS" || status=1
    before=$(home_and_tmp)
    stage test-user "$BUILDER" "ORVANE_SYSTEM_TESTS=1 make test JOBS=$JOBS" || status=1
    left=$(comm -13 <(printf '%s\n' "$before") <(home_and_tmp) | grep . || true)
    if [ -n "$left" ]; then
        say "make test left in $HOME_IN_ROOT or /tmp:"
        sed 's/^/  /' <<<"$left"
        note_step 1 "nothing left in the user's home or /tmp" "$(wc -l <<<"$left") entries"
        status=1
    else
        note_step 0 "nothing left in the user's home or /tmp" "none"
    fi
    return $status
}

print_summary() {
    local line counts
    echo
    # shellcheck disable=SC2016 # dpkg's own ${Version}
    [ ! -x "$ROOT/usr/bin/dpkg-query" ] || SUMMARY=("Debian $(cat "$ROOT/etc/debian_version"): $(
        chroot "$ROOT" dpkg-query -W -f='${Package} ${Version}, ' pidgin g++ cmake libc6 2>/dev/null)" "${SUMMARY[@]}")
    say "summary"
    printf '  %s\n' "${SUMMARY[@]}"
    print_steps
    shopt -s nullglob
    counts=$("$SOURCE/scripts/junit_counts.sh" "$ROOT_LOGS"/junit-*.xml)
    read -r total failed skipped <<<"$counts"
    say "$SUITE: $((total - failed - skipped)) passed, $failed failed, $skipped skipped (ctest's JUnit files)"
    if [ "$1" = 0 ]; then say "$SUITE: build and tests passed"; else say "$SUITE: build or tests FAILED"; fi
}

ROOT_PLAN=("root newcomer-$SUITE" "the root unpacked"
    "demo-root (root): make demo BUILD=build-root JOBS=$JOBS" "demo-user ($BUILDER): make demo JOBS=$JOBS"
    "test-user ($BUILDER): ORVANE_SYSTEM_TESTS=1 make test JOBS=$JOBS" "nothing left in the user's home or /tmp")
say "work folder $WORK, mirror $MIRROR${SECURITY:+, security mirror $SECURITY}"
make_root
debs_in
stage_tree
status=0
run_project || status=1
debs_out || say "could not keep the downloaded packages in $DEBS"
exit $status
