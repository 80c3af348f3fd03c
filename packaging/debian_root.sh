# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# Sourced (bash) by the scripts that work in Debian roots:
# packaging/check_buildd.sh and scripts/ci_newcomer.sh.
#
# mmdebstrap makes every root (as a tarball), sbuild and autopkgtest unpack
# and enter them on their own. What is here is only what those tools do not
# do for this project:
#   - one cache of roots: tarballs in ORVANE_CI_CACHE/roots, reused while
#     they were made from the same mmdebstrap command in the last
#     ROOT_MAX_AGE_DAYS days; a lock with a timeout is held only while one
#     is being made, and a finished tarball is renamed into place, so that
#     readers need no lock;
#   - the host's own apt settings passed into the roots: its mirrors (read
#     from its sources by apt), its proxy;
#   - entering an unpacked root for what is no package build (reprotest's
#     `null` backend, a newcomer's shell): unshare and chroot, since no
#     Debian tool enters a plain directory root and ends everything started
#     inside with it;
#   - logged steps and a summary that lists the steps a failure skipped.
#
# The caller sets ROOT_TAG (its messages' prefix) and ROOT_LOGS (the folder
# of the step logs), and ROOT_CACHED=1 to keep the roots in the cache.

. "$(dirname "${BASH_SOURCE[0]}")/host_mirror.sh"

ORVANE_CI_CACHE=${ORVANE_CI_CACHE:-/var/cache/orvane-ci}
ROOT_TAG=${ROOT_TAG:-root}
ROOT_CACHED=${ROOT_CACHED:-}
# The one age rule: a root older than this is made afresh (its packages
# would otherwise be upgraded on every run).
readonly ROOT_MAX_AGE_DAYS=7
# How long a run waits for another one that makes the same root, and apt
# for dpkg's lock (another apt on the machine or in the root).
readonly ROOT_LOCK_TIMEOUT=${ORVANE_CI_LOCK_TIMEOUT:-1800}
readonly APT_LOCK_TIMEOUT=600
# The command a step waits for, and the step, so that a signal can end it.
ROOT_CHILD= ROOT_CURRENT=
# The steps in their order (ROOT_PLAN, set by the caller) and those run.
ROOT_PLAN=()
ROOT_STEPS=()
declare -A ROOT_RAN=()

say() { printf '[%s] %s\n' "$ROOT_TAG" "$*"; }
die() { printf '[%s] ERROR: %s\n' "$ROOT_TAG" "$*" >&2; exit 1; }

# Each command a step waits for gets a process group of its own (job
# control), so that stop_step can end it and everything it started.
set -m

# waited COMMAND...: COMMAND in the background, waited for, so that a
# signal reaches the caller's traps at once (bash runs them only between
# commands). It does not inherit fd 9 (the cache lock).
waited() {
    local status=0
    "$@" 9>&- &
    ROOT_CHILD=$!
    wait "$ROOT_CHILD" || status=$?
    ROOT_CHILD=
    return $status
}

# stop_step: on a signal, the command a step waits for and all it started
# (sbuild, mmdebstrap, unshare: each ends its own session on SIGTERM) are
# ended, and waited for, so that their folders can go; what is still there
# after a minute is killed.
stop_step() {
    [ -n "$ROOT_CHILD" ] || return 0
    [ -z "$ROOT_CURRENT" ] || { ROOT_STEPS+=("FAIL  $ROOT_CURRENT (stopped)"); ROOT_CURRENT=; }
    kill -TERM -- -"$ROOT_CHILD" 2>/dev/null
    local second
    for second in $(seq 60); do
        kill -0 -- -"$ROOT_CHILD" 2>/dev/null || break
        sleep 1
    done
    kill -KILL -- -"$ROOT_CHILD" 2>/dev/null && sleep 1
    ROOT_CHILD=
}

# The end of a run, whatever ended it (the scripts' EXIT trap): the step
# under way stopped and marked, a signal named with the status it gave,
# and a tarball left half made removed.
end_steps() {
    stop_step
    [ "$1" -le 128 ] || { say "stopped by a signal (status $1)"; ROOT_STEPS+=("FAIL  stopped by a signal (status $1)"); }
    [ -z "$ROOT_NEW_TARBALL" ] || rm -f "$ROOT_NEW_TARBALL"
}

# step NAME LOG COMMAND...: COMMAND with its output in LOG; notes the result
# for the summary; on failure shows the end of LOG.
step() {
    local name=$1 log=$2 start=$SECONDS status=0
    shift 2
    say "$name"
    ROOT_RAN[$name]=1 ROOT_CURRENT=$name
    waited "$@" >"$log" 2>&1 || status=$?
    ROOT_CURRENT=
    note_step $status "$name" "$((SECONDS - start)) s" "${log##*/}"
    if [ $status != 0 ]; then
        say "failed: $name (the end of ${log##*/}):"
        tail -n "${ROOT_TAIL_LINES:-60}" "$log" | sed 's/^/  | /'
    fi
    return $status
}

# note_step STATUS NAME TIME [LOG]: a line of the summary.
note_step() {
    ROOT_RAN[$2]=1
    if [ "$1" = 0 ]; then ROOT_STEPS+=("PASS  $2 ($3)")
    else ROOT_STEPS+=("FAIL  $2 ($3${4:+, see $4})"); fi
}

# noted NAME DETAIL LOG COMMAND...: a line of the summary for whether
# COMMAND (a check, not logged as a step) succeeds.
noted() {
    local name=$1 detail=$2 log=$3 status=0
    shift 3
    "$@" || status=$?
    note_step $status "$name" "$detail" "$log"
    return $status
}

print_steps() {
    local name
    say "steps"
    printf '    %s\n' "${ROOT_STEPS[@]}"
    for name in "${ROOT_PLAN[@]}"; do
        [ -n "${ROOT_RAN[$name]:-}" ] || printf '    SKIP  %s (not run: an earlier step failed)\n' "$name"
    done
}

# Options for mmdebstrap (one a line) that every root of SUITE gets: the
# host's proxy, lock waits, retries; for unstable, which is never released,
# no Valid-Until check (a mirror's copy may be frozen past it).
root_apt_options() {
    local scheme proxy
    for scheme in http https; do
        proxy=$(host_apt_proxy $scheme)
        [ -z "$proxy" ] || echo "--aptopt=Acquire::$scheme::Proxy \"$proxy\""
    done
    echo "--aptopt=DPkg::Lock::Timeout \"$APT_LOCK_TIMEOUT\""
    echo '--aptopt=Acquire::Retries "3"'
    case $1 in unstable | sid | experimental) echo '--aptopt=Acquire::Check-Valid-Until "false"' ;; esac
}

# The apt sources of a SUITE root (one a line): the mirror's SUITE, and for
# a release its -updates and the host's security mirror's -security.
root_sources() {
    local suite=$1 mirror=$2 security=$3
    echo "deb $mirror $suite main"
    case $suite in unstable | sid | experimental) return ;; esac
    echo "deb $mirror $suite-updates main"
    [ -z "$security" ] || echo "deb $security $suite-security main"
}

# root_tarball NAME SUITE MIRROR SECURITY_MIRROR MMDEBSTRAP_OPTION...: sets
# ROOT_TARBALL to a tarball of the SUITE root mmdebstrap makes with those
# options: with ROOT_CACHED, the cache's, made afresh when it is missing,
# older than ROOT_MAX_AGE_DAYS or made differently; else a new one in
# ROOT_WORK.
root_tarball() {
    local name=$1 suite=$2 mirror=$3 security=$4
    shift 4
    local -a options sources
    mapfile -t options < <(printf '%s\n' "$@"; root_apt_options "$suite")
    mapfile -t sources < <(root_sources "$suite" "$mirror" "$security")
    local setup="mmdebstrap ${options[*]} $suite TARBALL ${sources[*]}"
    if [ -z "$ROOT_CACHED" ]; then
        ROOT_TARBALL=$ROOT_WORK/$name.tar
        make_tarball "$name" "$ROOT_TARBALL" "$suite" "$mirror"
        return
    fi
    local dir=$ORVANE_CI_CACHE/roots
    ROOT_TARBALL=$dir/$name.tar
    mkdir -p "$dir"
    if tarball_is_fresh "$ROOT_TARBALL" "$setup"; then
        note_step 0 "root $name" "cached, made $(date -r "$ROOT_TARBALL" '+%F %R')"
        return
    fi
    exec 9>"$dir/$name.lock"
    # Waited for a second at a time, so that a signal is taken at once.
    local waiting=0
    until flock -n 9; do
        [ $waiting != 0 ] || say "another run makes $ROOT_TARBALL; waiting for it (at most $ROOT_LOCK_TIMEOUT s)"
        [ $waiting -lt "$ROOT_LOCK_TIMEOUT" ] || { exec 9>&-; die "waited $ROOT_LOCK_TIMEOUT s for $dir/$name.lock"; }
        sleep 1; waiting=$((waiting + 1))
    done
    # Another run may have made it while this one waited.
    if ! tarball_is_fresh "$ROOT_TARBALL" "$setup"; then
        ROOT_NEW_TARBALL=$dir/$name.new.tar
        make_tarball "$name" "$ROOT_NEW_TARBALL" "$suite" "$mirror" || { exec 9>&-; return 1; }
        printf '%s\n' "$setup" >"$dir/$name.setup"
        mv "$ROOT_NEW_TARBALL" "$ROOT_TARBALL"
        ROOT_NEW_TARBALL=
    fi
    exec 9>&-
}

# tarball_is_fresh TARBALL SETUP
tarball_is_fresh() {
    [ -f "$1" ] && [ "$(cat "${1%.tar}.setup" 2>/dev/null)" = "$2" ] &&
        [ -n "$(find "$1" -mtime -"$ROOT_MAX_AGE_DAYS")" ]
}

# make_tarball NAME TARBALL SUITE MIRROR (options and sources from the caller)
make_tarball() {
    local log=$ROOT_LOGS/mmdebstrap-$1.log
    if step "root $1" "$log" mmdebstrap "${options[@]}" "$3" "$2" "${sources[@]}"; then
        return 0
    fi
    rm -f "$2"
    # mmdebstrap's own words are many; the usual causes in a few.
    if grep -qE "(404|Not Found|does not have a Release file|no longer has a Release file)" "$log"; then
        say "the mirror $4 has no suite $3 (see ${log##*/})"
    fi
    return 1
}

# in_root DIR [--user USER] COMMAND...: COMMAND in the unpacked root DIR
# (as USER, with the user's HOME), with a clean environment, in a mount and
# PID namespace of its own: /proc, /sys, /dev/pts and /dev/shm are mounted
# there and go with it, and every process started inside ends with the
# namespace's first process (--kill-child ends that when unshare itself is
# ended). So nothing stays mounted or running after a step or a signal.
# The first process waits for COMMAND, then up to 5 s for what COMMAND left
# finishing (xvfb-run signals its X server and does not wait for it to
# remove its lock and socket); whatever still runs then is killed.
in_root() {
    local dir=$1 user=root home=/root
    shift
    if [ "$1" = --user ]; then user=$2 home=/home/$2; shift 2; fi
    unshare --mount --pid --fork --kill-child=SIGKILL --propagation private -- /bin/sh -ec '
        r=$1 user=$2 home=$3; shift 3
        mount -t proc proc "$r/proc"
        mount -t sysfs -o ro sysfs "$r/sys"
        mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$r/dev/pts"
        mount --bind "$r/dev/pts/ptmx" "$r/dev/ptmx"
        mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$r/dev/shm"
        as=
        [ "$user" = root ] || as="setpriv --reuid=$user --regid=$user --init-groups --"
        chroot "$r" $as /usr/bin/env -i HOME="$home" USER="$user" LOGNAME="$user" \
            PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            TERM=dumb LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@" &
        status=0
        wait $! || status=$?
        others() { for p in "$r"/proc/[0-9]*; do [ "${p##*/}" = 1 ] || return 0; done; return 1; }
        tenths=0
        while others && [ $tenths -lt 50 ]; do sleep 0.1; tenths=$((tenths + 1)); done
        exit $status' in_root "$dir" "$user" "$home" "$@"
}

# unpack_root TARBALL DIR: the root unpacked as it was made (owners, modes,
# device nodes).
unpack_root() {
    mkdir -p "$2" && tar --numeric-owner --xattrs -C "$2" -xf "$1"
}
