#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
#
# Builds and tests Orvane inside a Debian 13 (trixie) root, after the normal
# suite has run on the Debian 12 machine itself: the next stable Pidgin,
# compiler, CMake and glibc, with the project's own tests.
#
#   1. a minbase trixie root from debootstrap, cached in ORVANE_TRIXIE_ROOT
#      (default /var/cache/orvane-ci/trixie) and reused while it is complete
#      and younger than ORVANE_TRIXIE_MAX_AGE_DAYS (default 7);
#   2. /dev, /dev/pts, /proc and /sys bound into it for the run, and always
#      unbound again (also on failure or a signal);
#   3. the committed tree copied in, the packages of the Makefile's lists and
#      of debian/control installed, then as the root's ordinary user: the
#      Debian package with dpkg-buildpackage and lintian, and a CMake build
#      whose in-process and end-to-end suites run with ctest under Xvfb;
#   4. a summary of the versions and test counts; non-zero when anything
#      failed.
#
# It changes the machine outside any temporary folder (the cached root, the
# mounts while it runs), so it runs only when asked: by CI (CI=true) or with
# ORVANE_TRIXIE=1. It needs root, for debootstrap, chroot and mount.
#
# Options: --fresh      makes the root afresh even when the cached one is fine;
#          --rev REV    tests that commit instead of HEAD (e.g. to tell a
#                       Debian 13 difference from work in progress).
# Environment: ORVANE_TRIXIE_ROOT, ORVANE_TRIXIE_MIRROR (default: the Debian
# archive this machine's apt uses), ORVANE_TRIXIE_SECURITY_MIRROR (default: the
# mirror's debian-security beside it), ORVANE_TRIXIE_MAX_AGE_DAYS,
# ORVANE_TRIXIE_RECOMMENDS=1 (install Recommends too), ORVANE_TRIXIE_JOBS
# (default: nproc), ORVANE_TRIXIE_CTEST_ARGS (extra arguments for ctest, e.g.
# -R '^e2e\.' for a quicker look; CI sets none).
set -euo pipefail

readonly SUITE=trixie
# Raised whenever the set-up below changes, so that a root cached by an
# older script is made afresh rather than trusted.
readonly SETUP_VERSION=1
readonly BUILDER=orvane
readonly XVFB_ARGS='-screen 0 1024x768x24 -nolisten tcp -noreset'
# The suites that run here: in-process (unit, gui, robust) and the real
# Pidgin (e2e, the memcheck runs included). The "package" ones build the
# package again, install it system-wide or need a git checkout; step a and
# lintian below cover the package instead.
readonly CTEST_LABELS='unit|gui|robust|e2e'

# debootstrap, chroot and useradd live in sbin, which a CI job's PATH may lack.
export PATH=/usr/local/sbin:/usr/sbin:/sbin:$PATH

# The archive this machine's own apt sources name (deb822 or one-line form):
# the one mirror that is known to be reachable from here.
host_mirror() {
    local uri
    uri=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
        awk '/^URIs:/ { for (i = 2; i <= NF; i++) if ($i ~ /\/debian\/?$/) { print $i; exit } }')
    [ -n "$uri" ] || uri=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
        awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^https?:.*\/debian\/?$/) { print $i; exit } }')
    echo "${uri%/}"
}
MIRROR=${ORVANE_TRIXIE_MIRROR:-$(host_mirror)}
[ -n "$MIRROR" ] || { echo "ci_trixie.sh: no Debian archive in this machine's apt sources; set ORVANE_TRIXIE_MIRROR" >&2; exit 2; }
SECURITY_MIRROR=${ORVANE_TRIXIE_SECURITY_MIRROR:-${MIRROR%/debian}/debian-security}
MAX_AGE_DAYS=${ORVANE_TRIXIE_MAX_AGE_DAYS:-7}
RECOMMENDS=${ORVANE_TRIXIE_RECOMMENDS:-0}
JOBS=${ORVANE_TRIXIE_JOBS:-$(nproc)}
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
FRESH=0
REVISION=HEAD

ROOT=
STAMP=
HOST_LOGS=
declare -A SECONDS_OF=()
SUMMARY=()

say() { printf '[trixie] %s\n' "$*"; }
die() { printf '[trixie] ERROR: %s\n' "$*" >&2; exit 1; }

usage() {
    sed -n '/^# Builds and tests/,/^set -euo/p' "$0" | sed -e '$d' -e 's/^# \{0,1\}//'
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
        say "This check makes a Debian 13 root in ${ORVANE_TRIXIE_ROOT:-/var/cache/orvane-ci/trixie}"
        say "and mounts /dev, /proc and /sys into it while it runs: it changes this machine."
        say "It runs only in CI (CI=true) or when asked with ORVANE_TRIXIE=1; nothing was done."
        exit 2
    fi
    [ "$(id -u)" = 0 ] || die "needs root (debootstrap, chroot and mount); nothing was done"
    local tool
    for tool in git make flock mount umount chroot; do
        command -v "$tool" >/dev/null || die "needs $tool on this machine; nothing was done"
    done
}

# The cached root's path, canonical: processes and mounts are found by
# comparing paths, so no symbolic link or trailing slash may stand in it.
choose_root() {
    local wanted=${ORVANE_TRIXIE_ROOT:-/var/cache/orvane-ci/trixie}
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

# --- mounts and processes inside the root ---

# The mount points at or below $1, deepest first (so they unmount in order).
mounts_under() {
    awk -v top="$1" '$5 == top || index($5, top "/") == 1 { print $5 }' /proc/self/mountinfo | sort -r
}

# Processes whose root directory is ours: what the build and tests started
# inside (Xvfb, Pidgin, ctest). Only this script enters the root, under the
# lock, so none of them belongs to anyone else.
processes_in_root() {
    local entry pid
    for entry in /proc/[0-9]*; do
        pid=${entry#/proc/}
        [ "$pid" = $$ ] && continue
        [ "$(readlink "$entry/root" 2>/dev/null)" = "$ROOT" ] && echo "$pid"
    done
    return 0
}

stop_processes_in_root() {
    local pids round
    for round in TERM TERM KILL; do
        mapfile -t pids < <(processes_in_root)
        [ ${#pids[@]} -eq 0 ] && return 0
        say "stopping ${#pids[@]} process(es) left in the root with SIG$round: ${pids[*]}"
        kill -s "$round" "${pids[@]}" 2>/dev/null || true
        sleep 2
    done
    mapfile -t pids < <(processes_in_root)
    [ ${#pids[@]} -eq 0 ] || say "processes still in the root: ${pids[*]}"
}

mount_host_folders() {
    local folder
    for folder in dev dev/pts proc sys; do
        mkdir -p "$ROOT/$folder"
        mount --bind "/$folder" "$ROOT/$folder"
        # Nothing mounted later under the host's folder shows up in the
        # root, and nothing unmounted in the root reaches back.
        mount --make-slave "$ROOT/$folder"
    done
}

# Unmounts everything under the root, a left-over of a killed run included;
# a busy mount is detached lazily once its processes are gone.
unmount_all() {
    local point failed=0
    while read -r point; do
        [ -n "$point" ] || continue
        umount "$point" 2>/dev/null || umount -l "$point" || failed=1
    done < <(mounts_under "$ROOT")
    [ -z "$(mounts_under "$ROOT")" ] || failed=1
    return $failed
}

# rm -rf, but never through a mount: a bound /dev or /proc under the
# folder would otherwise be emptied on the host.
remove_tree() {
    local target=$1
    [ -e "$target" ] || return 0
    if [ -n "$(mounts_under "$target")" ]; then
        die "not removing $target: something is still mounted under it: $(mounts_under "$target" | tr '\n' ' ')"
    fi
    rm -rf --one-file-system -- "$target"
}

cleanup() {
    local status=$?
    set +e
    trap - EXIT INT TERM HUP
    if [ -n "$ROOT" ] && [ -d "$ROOT" ]; then
        stop_processes_in_root
        if ! unmount_all; then
            say "could not unmount under $ROOT:"
            mounts_under "$ROOT"
            status=1
        fi
    fi
    [ -n "$HOST_LOGS" ] && rm -rf -- "$HOST_LOGS"
    exit "$status"
}

# Runs a command in the background and waits for it, so that a signal to
# this script is handled at once (bash runs traps only between commands)
# and the clean-up can stop what runs inside the root. The command does not
# inherit the lock: an Xvfb outliving a killed run would hold it forever.
run() {
    "$@" 9>&- &
    wait $!
}

# A command inside the root as root, with a clean environment.
as_root() {
    run chroot "$ROOT" /usr/bin/env -i \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}

# A command inside the root as the ordinary user: the build and the tests
# need no root, and a test of file permissions means nothing as root.
as_builder() {
    local uid gid
    uid=$(chroot "$ROOT" id -u "$BUILDER")
    gid=$(chroot "$ROOT" id -g "$BUILDER")
    run chroot --userspec="$uid:$gid" --groups="$gid" "$ROOT" /usr/bin/env -i \
        PATH=/usr/local/bin:/usr/bin:/bin HOME=/home/$BUILDER USER=$BUILDER LOGNAME=$BUILDER \
        LANG=C.UTF-8 "$@"
}

# Runs "$@" with its output into the log $1; on failure shows its end.
logged() {
    local log=$1
    shift
    if ! run "$@" >"$log" 2>&1; then
        say "failed: $* (the end of its output):"
        tail -n 120 "$log" | sed 's/^/  | /'
        return 1
    fi
}

# Runs "$@" and keeps its duration under the name $1, for the summary; the
# status is passed on. Inside, a failing command no longer stops the script
# (bash drops -e under ||), so only steps that check each command themselves
# run through it.
timed() {
    local name=$1 start=$SECONDS status=0
    shift
    "$@" || status=$?
    SECONDS_OF[$name]=$((SECONDS - start))
    return $status
}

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

ensure_debootstrap() {
    command -v debootstrap >/dev/null && return
    say "installing debootstrap on the host"
    logged "$HOST_LOGS/host-apt.log" apt-get update -q
    logged "$HOST_LOGS/host-apt.log" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap
}

# Writes what the root's APT and dpkg are to do, as files of the root.
configure_root() {
    rm -f "$ROOT/etc/apt/sources.list"
    cat >"$ROOT/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $MIRROR
Suites: $SUITE $SUITE-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $SECURITY_MIRROR
Suites: $SUITE-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    local recommends=false
    [ "$RECOMMENDS" = 1 ] && recommends=true
    cat >"$ROOT/etc/apt/apt.conf.d/90orvane-ci" <<EOF
// The CI root of Orvane (scripts/ci_trixie.sh).
APT::Install-Recommends "$recommends";
APT::Install-Suggests "false";
Acquire::Retries "3";
EOF
    # No service starts from a package's scripts inside the root.
    printf '#!/bin/sh\nexit 101\n' >"$ROOT/usr/sbin/policy-rc.d"
    chmod 755 "$ROOT/usr/sbin/policy-rc.d"
}

make_root() {
    say "making a fresh $SUITE root in $ROOT ($1)"
    unmount_all || die "cannot unmount what is left under $ROOT"
    remove_tree "$ROOT"
    ensure_debootstrap
    if ! logged "$HOST_LOGS/debootstrap.log" debootstrap --variant=minbase "$SUITE" "$ROOT" "$MIRROR"; then
        [ -f "$ROOT/debootstrap/debootstrap.log" ] && tail -n 40 "$ROOT/debootstrap/debootstrap.log"
        die "debootstrap failed"
    fi
    configure_root
    mount_host_folders
    logged "$HOST_LOGS/setup.log" as_root apt-get update -q
    logged "$HOST_LOGS/setup.log" as_root apt-get -y -q dist-upgrade
    logged "$HOST_LOGS/setup.log" as_root useradd --create-home --shell /bin/bash "$BUILDER"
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
        mount_host_folders
    fi
}

# --- the project inside the root ---

HOME_IN_ROOT=/home/$BUILDER
RUN_IN_ROOT=$HOME_IN_ROOT/run
LOGS_IN_ROOT=$RUN_IN_ROOT/logs

# The committed tree (not the working tree, not build folders) into
# run/src, and a second copy for the package build, which writes into its
# tree and puts the packages beside it.
copy_tree() {
    local commit
    commit=$(git -C "$SOURCE" rev-parse --verify -q "$REVISION^{commit}") ||
        die "$SOURCE has no commit $REVISION: nothing to copy"
    remove_tree "$ROOT$RUN_IN_ROOT"
    mkdir -p "$ROOT$RUN_IN_ROOT/src" "$ROOT$RUN_IN_ROOT/deb/src" "$ROOT$LOGS_IN_ROOT"
    git -C "$SOURCE" archive --format=tar "$commit" | tar -x -C "$ROOT$RUN_IN_ROOT/src"
    git -C "$SOURCE" archive --format=tar "$commit" | tar -x -C "$ROOT$RUN_IN_ROOT/deb/src"
    chroot "$ROOT" chown -R "$BUILDER:$BUILDER" "$RUN_IN_ROOT"
    say "copied ${commit:0:12} ($(git -C "$SOURCE" ls-tree -r --name-only "$commit" | wc -l) files) into the root"
    SUMMARY+=("tree: commit ${commit:0:12}")
}

# The Debian packages that `make test` installs on Debian 12, read from the
# Makefile of the copied tree.
project_packages() {
    local packages
    packages=$(make -s --no-print-directory -C "$ROOT$RUN_IN_ROOT/src" -f Makefile -f - orvane-ci-packages <<'EOF'
orvane-ci-packages:
	@echo $(BUILD_PACKAGES) $(TEST_PACKAGES) $(DEB_PACKAGES)
EOF
    )
    [ -n "$packages" ] || die "found no package lists (BUILD_PACKAGES, TEST_PACKAGES, DEB_PACKAGES) in the Makefile"
    # One each: the lists overlap.
    local list
    read -r -a list <<<"$packages"
    printf '%s\n' "${list[@]}" | sort -u | tr '\n' ' '
}

missing_packages() {
    local package
    for package in "$@"; do
        # shellcheck disable=SC2016 # dpkg's own ${Status}
        as_root dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            echo "$package"
    done
}

install_packages() {
    local packages missing
    read -r -a packages <<<"$(project_packages)"
    mapfile -t missing < <(missing_packages "${packages[@]}")
    local updated=0
    if [ ${#missing[@]} -gt 0 ]; then
        say "installing in the root: ${missing[*]}"
        logged "$ROOT$LOGS_IN_ROOT/install.log" as_root apt-get update -q
        updated=1
        logged "$ROOT$LOGS_IN_ROOT/install.log" as_root apt-get install -y -q "${missing[@]}"
    fi
    # The package's Build-Depends, build profiles and all, as dpkg sees them.
    if [ -f "$ROOT$RUN_IN_ROOT/deb/src/debian/control" ] &&
        ! as_root sh -c "cd $RUN_IN_ROOT/deb/src && dpkg-checkbuilddeps" >/dev/null 2>&1; then
        say "installing the Build-Depends of debian/control"
        if [ $updated = 0 ]; then
            logged "$ROOT$LOGS_IN_ROOT/install.log" as_root apt-get update -q
            updated=1
        fi
        logged "$ROOT$LOGS_IN_ROOT/install.log" as_root apt-get build-dep -y -q "$RUN_IN_ROOT/deb/src"
    fi
    # The downloaded .debs would only make the cached root larger.
    [ $updated = 0 ] || as_root apt-get clean
    SUMMARY+=("packages: ${#packages[@]} from the Makefile$([ -f "$ROOT$RUN_IN_ROOT/deb/src/debian/control" ] && echo ' and the Build-Depends'), ${#missing[@]} newly installed; Recommends $([ "$RECOMMENDS" = 1 ] && echo included || echo left out)")
}

# Step a: the Debian package as a distribution builds it (its in-process
# tests included, under Xvfb, see debian/rules), then lintian on it.
build_package() {
    if [ ! -d "$ROOT$RUN_IN_ROOT/deb/src/debian" ]; then
        say "no debian/ in the tree: the Debian package is not built"
        SUMMARY+=("package: skipped, the tree has no debian/")
        return 0
    fi
    say "building the Debian package (dpkg-buildpackage -us -uc -b)"
    local log=$ROOT$LOGS_IN_ROOT/dpkg-buildpackage.log
    if ! logged "$log" as_builder env DEB_BUILD_OPTIONS="parallel=$JOBS" \
        sh -c "cd $RUN_IN_ROOT/deb/src && dpkg-buildpackage -us -uc -b"; then
        SUMMARY+=("package: dpkg-buildpackage FAILED")
        return 1
    fi
    grep -E 'tests passed|tests failed out of' "$log" | sed 's/^/  /' || true
    local debs
    debs=$(find "$ROOT$RUN_IN_ROOT/deb" -maxdepth 1 -name '*.deb' -printf '%f ')
    [ -n "$debs" ] || { say "dpkg-buildpackage made no .deb"; SUMMARY+=("package: no .deb made"); return 1; }
    debs=${debs% }
    say "built: $debs"
    # The same lintian run as the Debian 12 package check
    # (packaging/check_deb.sh): an error or warning fails.
    local lintian_log=$ROOT$LOGS_IN_ROOT/lintian.log
    as_builder sh -c "cd $RUN_IN_ROOT/deb && lintian --pedantic --display-info --display-experimental \
        --tag-display-limit 0 ./*.changes" >"$lintian_log" 2>&1 || true
    sed 's/^/  lintian: /' "$lintian_log"
    if grep -qE '^[EW]: ' "$lintian_log"; then
        SUMMARY+=("package: built ($debs); lintian reports errors or warnings")
        return 1
    fi
    SUMMARY+=("package: built ($debs), lintian clean of errors and warnings")
}

# Step b: the CMake build with the tests, and the suites under Xvfb.
build_and_test() {
    local build=$RUN_IN_ROOT/build
    say "configuring and building with CMake"
    if ! logged "$ROOT$LOGS_IN_ROOT/cmake.log" as_builder sh -c \
        "cmake -S $RUN_IN_ROOT/src -B $build -DBUILD_TESTING=ON && cmake --build $build -j $JOBS"; then
        SUMMARY+=("cmake: build FAILED")
        return 1
    fi
    local warnings
    warnings=$(grep -c 'warning:' "$ROOT$LOGS_IN_ROOT/cmake.log" || true)
    SUMMARY+=("cmake: built, $warnings compiler warning(s)")
    [ "$warnings" = 0 ] || grep -A3 'warning:' "$ROOT$LOGS_IN_ROOT/cmake.log" | sed 's/^/  | /'

    local extra=()
    # Word splitting is what the caller wants here: ctest arguments.
    # shellcheck disable=SC2206
    [ -n "${ORVANE_TRIXIE_CTEST_ARGS:-}" ] && extra=($ORVANE_TRIXIE_CTEST_ARGS)
    say "running ctest -L '$CTEST_LABELS' under Xvfb"
    local status=0
    # shellcheck disable=SC2016 # expanded by the inner shell
    as_builder sh -c 'cd "$1" && shift && exec xvfb-run -a -s "$0" ctest --output-on-failure "$@"' \
        "$XVFB_ARGS" "$build" -j "$JOBS" -L "$CTEST_LABELS" --no-tests=error -O "$LOGS_IN_ROOT/ctest.log" "${extra[@]}" ||
        status=$?
    count_tests "$ROOT$LOGS_IN_ROOT/ctest.log" || status=1
    return $status
}

TESTS_RAN=0 TESTS_TOTAL=0 TESTS_FAILED=0 TESTS_SKIPPED=0

# ctest's closing lines: "N% tests passed, F tests failed out of T" and
# the list of tests that did not run.
count_tests() {
    local log=$1 line
    line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1) || true
    if [ -z "$line" ]; then
        SUMMARY+=("ctest: no result line (see $log)")
        return 1
    fi
    TESTS_RAN=1
    TESTS_FAILED=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
    TESTS_TOTAL=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
    TESTS_SKIPPED=$(grep -cE '^ *[0-9]+ - .*\(Skipped\)' "$log" || true)
    SUMMARY+=("ctest: $TESTS_TOTAL tests, $((TESTS_TOTAL - TESTS_FAILED - TESTS_SKIPPED)) passed, $TESTS_FAILED failed, $TESTS_SKIPPED skipped")
    if [ "$TESTS_SKIPPED" != 0 ]; then
        grep -E '^ *[0-9]+ - .*\(Skipped\)' "$log" | sed 's/^ */  skipped: /'
    fi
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
    for stage in root install package test; do
        [ -n "${SECONDS_OF[$stage]:-}" ] && printf ' %s %s s,' "$stage" "${SECONDS_OF[$stage]}"
    done
    printf ' total %s s\n' "$SECONDS"
    say "logs in $ROOT$LOGS_IN_ROOT (kept until the next run)"
    if [ "$status" = 0 ]; then
        say "Debian 13 build and tests passed"
    else
        say "Debian 13 build or tests FAILED"
    fi
    # The plain closing line CI reads as the run's count.
    [ "$TESTS_RAN" = 1 ] && echo "trixie: $((TESTS_TOTAL - TESTS_FAILED - TESTS_SKIPPED)) passed, $TESTS_FAILED failed, $TESTS_SKIPPED skipped"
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

    # A run killed before its clean-up may have left processes and mounts.
    if [ -d "$ROOT" ]; then
        stop_processes_in_root
        unmount_all || die "cannot unmount what a former run left under $ROOT"
    fi

    ensure_root
    copy_tree
    local start=$SECONDS
    install_packages
    SECONDS_OF[install]=$((SECONDS - start))

    local status=0
    timed package build_package || status=1
    timed test build_and_test || status=1
    versions
    print_summary $status
    return $status
}

main "$@"
