#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
#
# Orvane on Debian 13 (trixie) as a newcomer meets it, after the normal
# suite has run on the Debian 12 machine itself: a fresh clone of the tree
# in a root that has only what a newcomer starts from, and the README's two
# commands in it.
#
#   1. a minbase trixie root from debootstrap with git, make, sudo and
#      ca-certificates and an ordinary user with password-less sudo, cached
#      in ORVANE_TRIXIE_ROOT (default /var/cache/orvane-ci/trixie) and reused
#      while it is complete and younger than ORVANE_TRIXIE_MAX_AGE_DAYS
#      (default 7); APT installs Recommends, as a newcomer's does;
#   2. every run works in a copy of it (ROOT.run), so every run starts from
#      that state; each command in it runs in a private mount namespace of
#      its own with /proc, /sys, /dev/pts and /dev/shm mounted
#      (packaging/debian_root.sh), so nothing stays mounted; the copy is
#      removed at the end, its logs copied out first to ORVANE_CI_LOGS/SUITE
#      (default /var/cache/orvane-ci/logs/SUITE, the last run's); the
#      downloaded packages are kept beside the root (ROOT.debs) for the
#      next run;
#   3. the commit cloned once into the user's home, then there:
#        as root:      make demo (headless), into build-root;
#        as the user:  make demo (headless), then make test with the
#                      system-wide package test (ORVANE_SYSTEM_TESTS=1),
#                      which installs and removes the package in the copy;
#                      nothing new may be left in the user's home or /tmp;
#      `make` installs what each needs, with apt as root and through sudo as
#      the user, as for anyone following the README;
#   4. a summary of the versions, the stages and their test counts; non-zero
#      when anything failed.
#
# It changes the machine outside any temporary folder (the cached root),
# so it runs only when asked: by CI (CI=true) or with
# ORVANE_TRIXIE=1. It needs root, for debootstrap, chroot and mount, and
# debootstrap on this machine (.ci/run installs it for the run).
#
# Options: --fresh      makes the root afresh even when the cached one is fine;
#          --rev REV    tests that commit instead of HEAD (e.g. to tell a
#                       Debian 13 difference from work in progress).
# Environment: ORVANE_TRIXIE_ROOT, ORVANE_TRIXIE_MIRROR (default: the Debian
# archive this machine's apt uses), ORVANE_TRIXIE_SECURITY_MIRROR (default: the
# mirror's debian-security beside it), ORVANE_TRIXIE_MAX_AGE_DAYS,
# ORVANE_TRIXIE_RECOMMENDS=0 (leave Recommends out), ORVANE_TRIXIE_JOBS
# (default: nproc).
set -euo pipefail

# Another release for a hand-run check of the same kind (ORVANE_CI_SUITE=bookworm
# for Debian 12, with an ORVANE_TRIXIE_ROOT of its own); CI runs trixie.
readonly SUITE=${ORVANE_CI_SUITE:-trixie}
# Raised whenever the set-up below changes, so that a root cached by an
# older script is made afresh rather than trusted.
readonly SETUP_VERSION=3
readonly BUILDER=orvane
# What the cached root holds beyond minbase: what a newcomer has before the
# README's first command.
readonly BASE_PACKAGES='git make sudo ca-certificates'

# debootstrap, chroot and useradd live in sbin, which a CI job's PATH may lack.
export PATH=/usr/local/sbin:/usr/sbin:/sbin:$PATH

ROOT_TAG=$SUITE
ROOT_TAIL_LINES=120
. "$(dirname "$0")/../packaging/debian_root.sh"
MIRROR=${ORVANE_TRIXIE_MIRROR:-$(host_mirror)}
[ -n "$MIRROR" ] || { echo "ci_trixie.sh: no Debian archive in this machine's apt sources; set ORVANE_TRIXIE_MIRROR" >&2; exit 2; }
SECURITY_MIRROR=${ORVANE_TRIXIE_SECURITY_MIRROR:-${MIRROR%/debian}/debian-security}
MAX_AGE_DAYS=${ORVANE_TRIXIE_MAX_AGE_DAYS:-7}
RECOMMENDS=${ORVANE_TRIXIE_RECOMMENDS:-1}
JOBS=${ORVANE_TRIXIE_JOBS:-$(nproc)}
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
FRESH=0
REVISION=HEAD

ROOT=
CACHED_ROOT=
WORK_ROOT=
DEBS=
STAMP=
HOST_LOGS=
# Where the logs of the run's copy go before the copy is removed.
LOGS_OUT=${ORVANE_CI_LOGS:-/var/cache/orvane-ci/logs}/$SUITE
declare -A SECONDS_OF=()
SUMMARY=()

usage() {
    sed -n '/^# Orvane on Debian 13/,/^set -euo/p' "$0" | sed -e '$d' -e 's/^# \{0,1\}//'
}

parse_arguments() {
    while [ $# -gt 0 ]; do
        case $1 in
            --fresh) FRESH=1 ;;
            --rev)
                [ $# -ge 2 ] || die "--rev needs a revision"
                REVISION=$2
                shift
                ;;
            -h|--help) usage; exit 0 ;;
            *) usage >&2; die "unknown argument: $1" ;;
        esac
        shift
    done
}

# Refuses unless CI or the caller asked for it, and unless it has root.
check_permission() {
    if [ "${CI:-}" != true ] && [ "${ORVANE_TRIXIE:-}" != 1 ]; then
        say "This check makes a $SUITE root in ${ORVANE_TRIXIE_ROOT:-/var/cache/orvane-ci/$SUITE}"
        say "and keeps it there: it changes this machine."
        say "It runs only in CI (CI=true) or when asked with ORVANE_TRIXIE=1; nothing was done."
        exit 2
    fi
    [ "$(id -u)" = 0 ] || die "needs root (debootstrap, chroot and mount); nothing was done"
    local tool
    for tool in git make flock unshare chroot; do
        command -v "$tool" >/dev/null || die "needs $tool on this machine; nothing was done"
    done
}

# The cached root's path, canonical: processes and mounts are found by
# comparing paths, so no symbolic link or trailing slash may stand in it.
choose_root() {
    local wanted=${ORVANE_TRIXIE_ROOT:-/var/cache/orvane-ci/$SUITE}
    case $wanted in
        /*) ;;
        *) die "ORVANE_TRIXIE_ROOT must be an absolute path: $wanted" ;;
    esac
    [[ $wanted =~ [[:space:]] ]] && die "ORVANE_TRIXIE_ROOT must not contain blanks: $wanted"
    mkdir -p "$(dirname "$wanted")"
    ROOT=$(realpath -m "$wanted")
    case $ROOT in
        /|/usr|/var|/var/cache|/home|/tmp|/root) die "refusing ORVANE_TRIXIE_ROOT=$ROOT" ;;
    esac
    CACHED_ROOT=$ROOT
    WORK_ROOT=$ROOT.run
    DEBS=$ROOT.debs
    STAMP=$ROOT/.orvane-ci-ready
}

# One run at a time per root: a second CI run on the same machine waits.
take_lock() {
    exec 9>"$ROOT.lock"
    if ! flock -n 9; then
        say "another run uses $ROOT; waiting for it"
        flock 9
    fi
}

cleanup() {
    local status=$?
    set +e
    trap - EXIT INT TERM HUP
    [ $status -le 128 ] || say "stopped by a signal (status $status): ending what runs in the root"
    [ -z "$ROOT_CHILD" ] || end_tree "$ROOT_CHILD"
    if [ -n "$ROOT" ] && [ -d "$ROOT" ]; then
        stop_processes_in_root "$ROOT" || status=1
        if [ "$ROOT" = "$WORK_ROOT" ]; then
            remove_work_root || status=1
        elif [ ! -f "$STAMP" ]; then
            # A root whose set-up did not finish is no use to anyone.
            remove_root "$ROOT" || status=1
        fi
    fi
    [ -n "$HOST_LOGS" ] && rm -rf -- "$HOST_LOGS"
    exit "$status"
}

# A command inside the root as root, with a clean environment.
as_root() { in_root "$ROOT" "$@"; }

# A command inside the root as the ordinary user: the build and the tests
# need no root, and a test of file permissions means nothing as root.
as_user() { as_builder "$ROOT" "$BUILDER" "/home/$BUILDER" LANG=C.UTF-8 "$@"; }

# --- the root ---

stamp_text() {
    printf 'suite=%s setup=%s recommends=%s mirror=%s security=%s\n' "$SUITE" "$SETUP_VERSION" \
        "$RECOMMENDS" "$MIRROR" "$SECURITY_MIRROR"
}

# Why the cached root cannot be used, or nothing when it can.
root_problem() {
    [ -d "$ROOT" ] || { echo "there is none yet"; return; }
    [ -f "$STAMP" ] || { echo "its set-up never finished"; return; }
    [ "$(cat "$STAMP")" = "$(stamp_text)" ] || { echo "it was set up differently ($(cat "$STAMP"))"; return; }
    [ -n "$(find "$STAMP" -mtime -"$MAX_AGE_DAYS")" ] || { echo "it is older than $MAX_AGE_DAYS days"; return; }
    grep -qx "VERSION_CODENAME=$SUITE" "$ROOT/etc/os-release" 2>/dev/null || { echo "it is not $SUITE"; return; }
    chroot "$ROOT" /usr/bin/true 2>/dev/null || { echo "it cannot run a program"; return; }
    chroot "$ROOT" id -u "$BUILDER" >/dev/null 2>&1 || { echo "it has no user $BUILDER"; return; }
    local audit
    audit=$(chroot "$ROOT" dpkg --audit 2>&1) || true
    [ -z "$audit" ] || { echo "its package database is broken: $audit"; return; }
}

make_root() {
    say "making a fresh $SUITE root in $ROOT ($1)"
    remove_root "$ROOT" || die "cannot remove the old $ROOT"
    local recommends=false
    [ "$RECOMMENDS" = 1 ] && recommends=true
    make_debian_root minbase "$SUITE" "$ROOT" "$MIRROR" "$SECURITY_MIRROR" "$recommends" "$HOST_LOGS/debootstrap.log" ||
        die "no $SUITE root could be made from $MIRROR (see above); nothing is left behind"
    step "the root's packages brought up to date" "$HOST_LOGS/setup.log" \
        as_root sh -ec "apt-get update -q; apt-get -y -q dist-upgrade; apt-get install -y -q $BASE_PACKAGES; apt-get clean" ||
        die "the root's set-up failed"
    as_root useradd --create-home --shell /bin/bash "$BUILDER" || die "no user $BUILDER in the root"
    # The user runs `make`, which installs what it needs through sudo.
    printf '%s ALL=(ALL:ALL) NOPASSWD: ALL\n' "$BUILDER" >"$ROOT/etc/sudoers.d/$BUILDER"
    chmod 440 "$ROOT/etc/sudoers.d/$BUILDER"
    stamp_text >"$STAMP"
}

ensure_root() {
    local problem=
    if [ "$FRESH" = 1 ]; then
        problem="asked for with --fresh"
    else
        problem=$(root_problem)
    fi
    if [ -n "$problem" ]; then
        local start=$SECONDS
        make_root "$problem"
        SECONDS_OF[root]=$((SECONDS - start))
        SUMMARY+=("root: made afresh in ${SECONDS_OF[root]} s ($problem)")
    else
        say "reusing the $SUITE root in $ROOT (set up $(date -r "$STAMP" '+%F %R'))"
        SUMMARY+=("root: cached, set up $(date -r "$STAMP" '+%F %R')")
    fi
}

# The run's own copy of the cached root: what the run installs and leaves
# goes with it. From here on ROOT names the copy.
make_work_root() {
    ROOT=$WORK_ROOT
    remove_root "$ROOT" || die "cannot remove what a former run left in $ROOT"
    cp -a "$CACHED_ROOT" "$ROOT"
    # The packages a run downloads stay for the next one.
    mkdir -p "$DEBS"
    ROOT_APT_CACHE=$DEBS
}

# The run's logs out of its copy, then the copy away: the next run makes
# its own, and the 4 GB would otherwise stay on disk until then.
remove_work_root() {
    if [ -d "$ROOT$LOGS_IN_ROOT" ]; then
        rm -rf -- "$LOGS_OUT"
        mkdir -p "$LOGS_OUT"
        cp -r "$ROOT$LOGS_IN_ROOT/." "$LOGS_OUT/"
        say "logs of this run in $LOGS_OUT"
    fi
    remove_root "$ROOT"
}

# --- the project inside the root ---

HOME_IN_ROOT=/home/$BUILDER
RUN_IN_ROOT=$HOME_IN_ROOT/run
TREE_IN_ROOT=$RUN_IN_ROOT/src
LOGS_IN_ROOT=$RUN_IN_ROOT/logs

# The commit, cloned once into the user's home: the README's commands run
# in a fresh clone, and the release and package checks need a checkout.
# Root works in the same clone (owned by the user, as a clone root is
# given would be).
stage_tree() {
    local commit
    commit=$(git -c safe.directory="$SOURCE" -C "$SOURCE" rev-parse --verify -q "$REVISION^{commit}") ||
        die "$SOURCE has no commit $REVISION (git's words above): nothing to test"
    mkdir -p "$ROOT$LOGS_IN_ROOT"
    git -c safe.directory="$SOURCE" -c safe.directory="$SOURCE/.git" clone -q --no-hardlinks --no-checkout \
        "$SOURCE" "$ROOT$TREE_IN_ROOT"
    git -C "$ROOT$TREE_IN_ROOT" checkout -q --detach "$commit"
    local files
    files=$(git -C "$ROOT$TREE_IN_ROOT" ls-files | wc -l)
    chroot "$ROOT" chown -R "$BUILDER:$BUILDER" "$RUN_IN_ROOT"
    say "cloned ${commit:0:12} ($files files) into the root"
    SUMMARY+=("tree: commit ${commit:0:12}, cloned into $TREE_IN_ROOT")
}

# What is in the user's home and the root's /tmp, but for the run's own
# folder: a suite must leave them as it found them.
home_and_tmp() {
    (cd "$ROOT" && find ".$HOME_IN_ROOT" ./tmp -mindepth 1 -maxdepth 3 \
        -not -path ".$RUN_IN_ROOT" -not -path ".$RUN_IN_ROOT/*" | sed 's|^\.||' | sort)
}

TESTS_RAN=0 PASSED_ALL=0 FAILED_ALL=0 SKIPPED_ALL=0

# ctest's closing lines in a stage's log: "N% tests passed, F tests failed
# out of T", one per ctest run, and the tests that did not run.
count_tests() {
    local stage=$1 log=$2 line total=0 failed=0 skipped
    while read -r line; do
        failed=$((failed + $(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")))
        total=$((total + $(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")))
    done < <(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" || true)
    [ "$total" -gt 0 ] || return 0
    TESTS_RAN=1
    skipped=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*Skipped' "$log" || true)
    PASSED_ALL=$((PASSED_ALL + total - failed - skipped))
    FAILED_ALL=$((FAILED_ALL + failed))
    SKIPPED_ALL=$((SKIPPED_ALL + skipped))
    SUMMARY+=("$stage: $total tests, $((total - failed - skipped)) passed, $failed failed, $skipped skipped")
    grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*Skipped' "$log" | sed 's/^ */  skipped: /' | sed 's/ \.\.\.*/ /'
}

# stage NAME WHO COMMAND: the command in the clone as root or the user, its
# output into logs/NAME.log; a failure shows the log's end.
stage() {
    local name=$1 who=$2 command=$3 status=0
    local log=$ROOT$LOGS_IN_ROOT/$name.log
    local start=$SECONDS as=as_user
    [ "$who" = root ] && as=as_root
    step "$name ($who): $command" "$log" $as sh -c "cd $TREE_IN_ROOT && $command" || status=$?
    SECONDS_OF[$name]=$((SECONDS - start))
    count_tests "$name" "$log"
    if [ $status = 0 ]; then
        SUMMARY+=("$name ($who): passed in ${SECONDS_OF[$name]} s")
    else
        SUMMARY+=("$name ($who): FAILED after ${SECONDS_OF[$name]} s (see $LOGS_OUT/$name.log)")
    fi
    return $status
}

run_project() {
    local status=0 before after
    # Headless: no DISPLAY, so the demo runs under Xvfb and prints.
    stage demo-root root "make demo BUILD=build-root JOBS=$JOBS" || status=1
    stage demo-user "$BUILDER" "make demo JOBS=$JOBS" || status=1
    before=$(home_and_tmp)
    stage test-user "$BUILDER" "ORVANE_SYSTEM_TESTS=1 make test JOBS=$JOBS" || status=1
    after=$(home_and_tmp)
    local left
    left=$(comm -13 <(printf '%s\n' "$before") <(printf '%s\n' "$after") | grep . || true)
    if [ -n "$left" ]; then
        say "make test left in $HOME_IN_ROOT or /tmp:"
        sed 's/^/  /' <<<"$left"
        SUMMARY+=("leftovers: make test left $(wc -l <<<"$left") entries in the user's home or /tmp")
        status=1
    else
        SUMMARY+=("leftovers: none in the user's home or /tmp after make test")
    fi
    return $status
}

versions() {
    local pidgin gxx cmake glibc
    # shellcheck disable=SC2016 # dpkg's own ${Version}
    pidgin=$(as_root dpkg-query -W -f='${Version}' pidgin 2>/dev/null || echo none)
    gxx=$(as_root g++ -dumpfullversion 2>/dev/null || echo none)
    cmake=$(as_root cmake --version 2>/dev/null | head -1 | awk '{print $3}')
    # shellcheck disable=SC2016
    glibc=$(as_root dpkg-query -W -f='${Version}' libc6 2>/dev/null || echo none)
    SUMMARY=("Debian $(cat "$ROOT/etc/debian_version"): pidgin $pidgin, g++ $gxx, cmake ${cmake:-none}, glibc $glibc" "${SUMMARY[@]}")
}

print_summary() {
    local status=$1 line stage
    echo
    say "summary"
    for line in "${SUMMARY[@]}"; do
        printf '  %s\n' "$line"
    done
    printf '  times:'
    for stage in root demo-root demo-user test-user; do
        [ -n "${SECONDS_OF[$stage]:-}" ] && printf ' %s %s s,' "$stage" "${SECONDS_OF[$stage]}"
    done
    printf ' total %s s\n' "$SECONDS"
    say "logs in $LOGS_OUT once the run's root is removed"
    if [ "$status" = 0 ]; then
        say "$SUITE: build and tests passed"
    else
        say "$SUITE: build or tests FAILED"
    fi
    # The plain closing line CI reads as the run's count.
    [ "$TESTS_RAN" = 1 ] && echo "$SUITE: $PASSED_ALL passed, $FAILED_ALL failed, $SKIPPED_ALL skipped"
}

main() {
    parse_arguments "$@"
    check_permission
    choose_root
    take_lock
    HOST_LOGS=$(mktemp -d)
    trap cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    trap 'exit 129' HUP

    # A run killed before its clean-up may have left processes.
    stop_processes_in_root "$CACHED_ROOT" || die "cannot end what a former run left in $CACHED_ROOT"
    stop_processes_in_root "$WORK_ROOT" || die "cannot end what a former run left in $WORK_ROOT"
    ROOT=$CACHED_ROOT

    ensure_root
    make_work_root
    stage_tree

    local status=0
    run_project || status=1
    versions
    print_summary $status
    return $status
}

main "$@"
