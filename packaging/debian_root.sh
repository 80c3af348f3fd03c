# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# Sourced (bash) by the scripts that make Debian roots with debootstrap and
# work in them: scripts/ci_trixie.sh and packaging/check_buildd.sh.
#
# One way to mount: every command that runs in a root gets a private mount
# namespace of its own (unshare --mount --propagation private) in which the
# root has /proc, /sys, a private /dev/pts and /dev/shm (and, when asked,
# the package cache bound at /var/cache/apt/archives). The mounts go with
# the namespace's last process, so nothing is ever unmounted by hand and a
# signal leaves nothing mounted; processes left in a root are ended by id.
#
# The caller sets ROOT_TAG (the prefix of its messages) and, for the
# package cache, ROOT_APT_CACHE.

. "$(dirname "${BASH_SOURCE[0]}")/host_mirror.sh"

ROOT_TAG=${ROOT_TAG:-root}
ROOT_APT_CACHE=${ROOT_APT_CACHE:-}
# The command a step waits for, so that a signal can end it and its children.
ROOT_CHILD=
# One line a step: PASS or FAIL, its name, its seconds (and its log).
ROOT_STEPS=()

say() { printf '[%s] %s\n' "$ROOT_TAG" "$*"; }
die() { printf '[%s] ERROR: %s\n' "$ROOT_TAG" "$*" >&2; exit 1; }

# waited COMMAND...: COMMAND in the background, waited for, so that a
# signal reaches the caller's traps at once (bash runs them only between
# commands). It does not inherit fds 8 and 9 (the callers' locks): an Xvfb
# outliving a killed run would hold the lock forever.
waited() {
    local status=0
    "$@" 8>&- 9>&- &
    ROOT_CHILD=$!
    wait "$ROOT_CHILD" || status=$?
    ROOT_CHILD=
    return $status
}

# step NAME LOG COMMAND...: COMMAND with its output in LOG; notes the result
# in ROOT_STEPS; on failure shows the end of LOG.
step() {
    local name=$1 log=$2 start=$SECONDS status=0
    shift 2
    say "$name"
    waited "$@" >"$log" 2>&1 || status=$?
    if [ $status = 0 ]; then
        ROOT_STEPS+=("PASS  $name ($((SECONDS - start)) s)")
    else
        ROOT_STEPS+=("FAIL  $name ($((SECONDS - start)) s, see ${log##*/})")
        say "failed: $name (the end of ${log##*/}):"
        tail -n "${ROOT_TAIL_LINES:-60}" "$log" | sed 's/^/  | /'
    fi
    return $status
}

print_steps() {
    [ ${#ROOT_STEPS[@]} -gt 0 ] || return 0
    say "steps"
    printf '    %s\n' "${ROOT_STEPS[@]}"
}

# end_tree PID: PID and everything it started, ended by id.
end_tree() {
    local pid
    for pid in $(ps -o pid= --ppid "$1" 2>/dev/null); do end_tree "$pid"; done
    kill -TERM "$1" 2>/dev/null || true
}

# Processes whose root directory is DIR: what ran inside it (Xvfb, Pidgin,
# a build). Only the caller enters its root, so none is anyone else's.
processes_in_root() {
    local entry
    for entry in /proc/[0-9]*; do
        [ "${entry#/proc/}" = $$ ] && continue
        [ "$(readlink "$entry/root" 2>/dev/null)" = "$1" ] && echo "${entry#/proc/}"
    done
    return 0
}

stop_processes_in_root() {
    local pids round
    for round in TERM TERM KILL; do
        mapfile -t pids < <(processes_in_root "$1")
        [ ${#pids[@]} -eq 0 ] && return 0
        say "ending ${#pids[@]} process(es) left in $1 with SIG$round: ${pids[*]}"
        kill -s "$round" "${pids[@]}" 2>/dev/null || true
        sleep 1
    done
    mapfile -t pids < <(processes_in_root "$1")
    [ ${#pids[@]} -eq 0 ] || { say "processes still in $1: ${pids[*]}"; return 1; }
}

# The mount points at or below DIR in this namespace (there should be none).
mounts_under() {
    awk -v top="$1" '$5 == top || index($5, top "/") == 1 { print $5 }' /proc/self/mountinfo
}

# Ends what runs in the root DIR, then removes DIR (never through a mount).
remove_root() {
    local dir=$1
    [ -e "$dir" ] || return 0
    stop_processes_in_root "$dir" || true
    [ -z "$(mounts_under "$dir")" ] || { say "not removing $dir: mounted under it: $(mounts_under "$dir" | tr '\n' ' ')"; return 1; }
    rm -rf --one-file-system -- "$dir"
}

# in_namespace DIR COMMAND...: COMMAND on this machine, in a private mount
# namespace in which the root DIR is mounted as above.
in_namespace() {
    unshare --mount --propagation private -- /bin/sh -ec '
        r=$1 cache=$2; shift 2
        mount -t proc proc "$r/proc"
        mount -t sysfs sysfs "$r/sys"
        mkdir -p "$r/dev/pts" "$r/dev/shm"
        mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$r/dev/pts"
        mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$r/dev/shm"
        if [ -n "$cache" ]; then
            mkdir -p "$r/var/cache/apt/archives"
            mount --bind "$cache" "$r/var/cache/apt/archives"
        fi
        exec "$@"' in_namespace "$1" "$ROOT_APT_CACHE" "${@:2}"
}

# in_root DIR COMMAND...: COMMAND as root inside DIR, clean environment.
in_root() {
    in_namespace "$1" chroot "$1" /usr/bin/env -i \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root TERM=dumb LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "${@:2}"
}

# as_builder DIR USER HOME COMMAND...: COMMAND as USER inside DIR, with only
# the user's own names, HOME and a PATH in its environment; VAR=VALUE words
# before COMMAND add to it.
as_builder() {
    local dir=$1 user=$2 home=$3
    shift 3
    in_namespace "$dir" chroot "$dir" setpriv --reuid="$user" --regid="$user" --init-groups -- \
        /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$home" USER="$user" LOGNAME="$user" "$@"
}

# make_debian_root VARIANT SUITE DIR MIRROR SECURITY_MIRROR RECOMMENDS LOG:
# debootstrap --variant=VARIANT SUITE into DIR from MIRROR, then the root's
# own configuration: APT sources (SUITE, and for a release its -updates and,
# with a SECURITY_MIRROR, -security), Recommends (true or false), no
# service started, localhost resolved (/etc/hosts), a /dev/fuse of its own.
make_debian_root() {
    local variant=$1 suite=$2 dir=$3 mirror=$4 security=$5 recommends=$6 log=$7
    command -v debootstrap >/dev/null ||
        die "making a root needs debootstrap on this machine (apt-get install debootstrap)"
    if ! step "debootstrap --variant=$variant $suite from $mirror" "$log" \
        debootstrap --variant="$variant" "$suite" "$dir" "$mirror"; then
        if grep -q 'Failed getting release file' "$log"; then
            say "the mirror $mirror has no release $suite"
        fi
        [ -f "$dir/debootstrap/debootstrap.log" ] && tail -n 20 "$dir/debootstrap/debootstrap.log" | sed 's/^/  | /'
        remove_root "$dir" || true
        return 1
    fi
    local suites=$suite
    case $suite in
        unstable | sid | experimental) security= ;;
        *) suites="$suite $suite-updates" ;;
    esac
    rm -f "$dir/etc/apt/sources.list"
    {
        printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: main\n' "$mirror" "$suites"
        printf 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n'
        [ -z "$security" ] ||
            printf '\nTypes: deb\nURIs: %s\nSuites: %s-security\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
                "$security" "$suite"
    } >"$dir/etc/apt/sources.list.d/debian.sources"
    {
        printf '// Orvane'"'"'s root (packaging/debian_root.sh).\n'
        printf 'APT::Install-Recommends "%s";\nAPT::Install-Suggests "false";\nAcquire::Retries "3";\n' "$recommends"
        # unstable is not released: a mirror's copy of it may be frozen,
        # its Release file past its Valid-Until.
        case $suite in unstable | sid | experimental) printf 'Acquire::Check-Valid-Until "false";\n' ;; esac
    } >"$dir/etc/apt/apt.conf.d/90orvane"
    printf '#!/bin/sh\nexit 101\n' >"$dir/usr/sbin/policy-rc.d"
    chmod 755 "$dir/usr/sbin/policy-rc.d"
    # localhost resolves (sudo -h localhost needs it; netbase is not there).
    [ -s "$dir/etc/hosts" ] || printf '127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost ip6-loopback\n' >"$dir/etc/hosts"
    # FUSE for any user of the root (disorderfs): the host's node may be
    # root's alone, and a bound one would keep the host's mode.
    rm -f "$dir/dev/fuse"
    mknod -m 0666 "$dir/dev/fuse" c 10 229
}
