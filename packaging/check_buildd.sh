#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
#
# Usage: check_buildd.sh [OPTIONS] SOURCE_DIR
#
# Builds the Debian package as Debian's build daemons do: the source package
# (build_deb.sh -S, from the release tarball of SOURCE_DIR's committed tree)
# goes into a fresh `debootstrap --variant=buildd` root, `apt-get build-dep`
# on its .dsc installs what debian/control asks for (no Recommends) and
# nothing else, and an ordinary user with no home builds it with
# dpkg-buildpackage, its tests included, in the C locale. Then, as asked:
#   --locale VAR=LOCALE  the build again with VAR=LOCALE (LANG=de_DE.UTF-8,
#                        LC_ALL=et_EE.UTF-8, ...), the locale generated in the
#                        root; may be given more than once
#   --autopkgtest        debian/tests run by autopkgtest (virt-chroot) against
#                        the built package in that root
#   --lintian            the suite's own lintian --pedantic --display-info
#                        --display-experimental on the source and binary
#                        packages: no tag may remain but the overridden ones
#   --reprotest          reprotest builds the source package twice in the root,
#                        varying what it varies by default (build path, time,
#                        CPUs, umask, time zone, locale, environment, file
#                        order, ...); the .debs must be the same
#   --suite SUITE        the Debian suite (default bookworm: trixie, unstable)
#   --cached             the buildd root made once and kept in
#                        /var/cache/orvane-ci/buildd-SUITE (remade when older
#                        than 7 days or made differently), the downloaded
#                        packages beside it; each run works in a fresh copy
#   --out DIR            keeps the logs and built files in DIR
#   -h, --help           this text
#
# Everything else lives in one temporary folder, removed at the end whatever
# happens; every mount is made in a private mount namespace of its own
# (packaging/debian_root.sh), so no mount outlives its step; processes left
# running in the root are ended. Needs root (debootstrap, chroot, mount).
# Not part of `make test`: it takes a network mirror and some minutes; run it
# by hand or from CI (.ci/run).
# Environment: ORVANE_BUILDD_MIRROR (default: the Debian archive of this
# machine's apt sources), ORVANE_JOBS (parallel jobs, default 6),
# ORVANE_KEEP_TMP=1 keeps the temporary folder (its name is printed).
set -euo pipefail
export PATH=/usr/local/sbin:/usr/sbin:/sbin:$PATH

usage() { sed -n '/^# Usage:/,/^# Environment/p' "$0" | sed 's/^# \{0,1\}//'; }
bad_usage() { echo "check_buildd.sh: $*" >&2; usage >&2; exit 2; }

suite=bookworm out='' autopkgtest=0 lintian=0 reprotest=0 cached=0 src=''
locales=()
while [ $# -gt 0 ]; do
    case $1 in
        -h | --help) usage; exit 0 ;;
        --suite | --locale | --out) [ $# -ge 2 ] || bad_usage "$1 needs a value" ;;&
        --suite) suite=$2; shift ;;
        --locale) locales+=("$2"); shift ;;
        --out) out=$2; shift ;;
        --autopkgtest) autopkgtest=1 ;;
        --lintian) lintian=1 ;;
        --reprotest) reprotest=1 ;;
        --cached) cached=1 ;;
        -*) bad_usage "unknown option $1" ;;
        *) [ -z "$src" ] || bad_usage "one SOURCE_DIR only"; src=$1 ;;
    esac
    shift
done
[ -n "$src" ] || bad_usage "no SOURCE_DIR"
src=$(cd "$src" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
jobs=${ORVANE_JOBS:-6}
[ "$(id -u)" = 0 ] || { echo "check_buildd.sh needs root (debootstrap, chroot, mount)"; exit 2; }
for tool in debootstrap unshare chroot dpkg-buildpackage flock; do
    command -v $tool >/dev/null || { echo "check_buildd.sh needs $tool (apt-get install debootstrap dpkg-dev)"; exit 2; }
done
[ $autopkgtest = 0 ] || command -v autopkgtest >/dev/null ||
    { echo "--autopkgtest needs autopkgtest on this machine (apt-get install autopkgtest)"; exit 2; }
for setting in "${locales[@]}"; do
    case $setting in LANG=*.UTF-8 | LC_ALL=*.UTF-8 | LC_[A-Z]*=*.UTF-8) ;;
        *) echo "--locale wants VAR=xx_YY.UTF-8, not $setting"; exit 2 ;; esac
done
case $suite in *[!a-z0-9-]* | '') echo "--suite wants a Debian suite name, not '$suite'"; exit 2 ;; esac

ROOT_TAG="buildd $suite"
. "$here/debian_root.sh"
mirror=${ORVANE_BUILDD_MIRROR:-$(host_mirror)}
[ -n "$mirror" ] || { echo "no Debian archive in this machine's apt sources; set ORVANE_BUILDD_MIRROR"; exit 2; }

# Raised whenever the root's set-up changes, so that a cached root made by
# an older script is made afresh.
readonly SETUP_VERSION=1
readonly MAX_AGE_DAYS=7
# The cached root (--cached); the one being made is $cache.new.
cache=
[ $cached = 0 ] || cache=/var/cache/orvane-ci/buildd-$suite

exec 3>&1 4>&2
failed=0
work=$(mktemp -d "${TMPDIR:-/var/tmp}/orvane-buildd.XXXXXX")
root=$work/root logs=$work/logs
mkdir -p "$logs"

cleanup() {
    local status=$?
    trap - EXIT INT TERM HUP
    set +e
    # A signal may come while a step's output goes to its log: the summary
    # and any complaint go where the run's own output goes.
    exec >&3 2>&4
    [ $status -le 128 ] || say "stopped by a signal (status $status): ending what runs in the root"
    [ -z "$ROOT_CHILD" ] || end_tree "$ROOT_CHILD"
    stop_processes_in_root "$root"
    [ -z "$cache" ] || stop_processes_in_root "$cache.new"
    [ $status -le 128 ] || ROOT_STEPS+=("FAIL  stopped by a signal (status $status)")
    echo
    print_steps
    if [ -n "$out" ]; then
        mkdir -p "$out" && cp -r "$logs/." "$out/"
        for dir in "$root"/build/*/; do
            [ -d "$dir" ] || continue
            mkdir -p "$out/$(basename "$dir")"
            find "$dir" -maxdepth 1 -type f -name 'pidgin-orvane*' -exec cp -t "$out/$(basename "$dir")" {} +
        done 2>/dev/null
        [ -d "$work/autopkgtest" ] && cp -r "$work/autopkgtest" "$out/"
        say "logs and built files in $out"
    fi
    if [ "${ORVANE_KEEP_TMP:-}" = 1 ]; then
        say "kept $work"
    else
        remove_root "$work" || status=1
    fi
    [ -z "$cache" ] || remove_root "$cache.new" || status=1
    [ $status != 0 ] || status=$failed
    exit $status
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# A fresh buildd root in $1, with the build user.
make_buildd_root() {
    make_debian_root buildd "$suite" "$1" "$mirror" "" false "$logs/debootstrap.log" ||
        die "no $suite buildd root could be made from $mirror (see above); nothing is left behind"
    printf 'suite=%s setup=%s mirror=%s\n' "$suite" "$SETUP_VERSION" "$mirror" >"$1/.orvane-buildd"
    in_root "$1" useradd --system --user-group --home-dir /nonexistent --no-create-home --shell /bin/sh builder
}

# The cached root, made afresh when missing, unfinished, made differently
# or old. One run at a time per suite: the runs share the root and its
# package cache (where apt takes a lock of its own).
cached_root() {
    local stamp=$cache/.orvane-buildd problem=
    mkdir -p "$(dirname "$cache")"
    exec 8>"$cache.lock"
    flock -n 8 || { say "another run uses $cache; waiting for it"; flock 8; }
    if [ ! -f "$stamp" ]; then problem="there is none yet"
    elif [ "$(cat "$stamp")" != "$(printf 'suite=%s setup=%s mirror=%s' "$suite" "$SETUP_VERSION" "$mirror")" ]; then
        problem="it was made differently"
    elif [ -z "$(find "$stamp" -mtime -"$MAX_AGE_DAYS")" ]; then problem="it is older than $MAX_AGE_DAYS days"
    fi
    if [ -n "$problem" ]; then
        say "making the cached root $cache ($problem)"
        remove_root "$cache.new" || die "cannot remove $cache.new"
        make_buildd_root "$cache.new"
        remove_root "$cache" || die "cannot remove the old $cache"
        mv "$cache.new" "$cache"
    else
        say "the cached root $cache, made $(date -r "$stamp" '+%F %R')"
    fi
    step "a fresh copy of the cached root" "$logs/copy.log" cp -a "$cache" "$root" || exit 1
    mkdir -p "$cache.debs"
    ROOT_APT_CACHE=$cache.debs
}

say "work folder $work, mirror $mirror"
step "source package from the release tarball" "$logs/source.log" \
    env ORVANE_JOBS="$jobs" "$here/build_deb.sh" "$src" "$work/source" -S -d || exit 1
dsc=$(cd "$work/source" && ls pidgin-orvane_*.dsc)
version=${dsc#pidgin-orvane_}; version=${version%.dsc}
arch=$(dpkg --print-architecture)

if [ $cached = 1 ]; then
    cached_root
else
    make_buildd_root "$root"
fi
mkdir -p "$root/build"
find "$work/source" -maxdepth 1 -type f -name 'pidgin-orvane_*' \
    \( -name '*.dsc' -o -name '*.tar.*' \) -exec cp -t "$root/build" {} +
chown "$(chroot "$root" id -u builder):$(chroot "$root" id -g builder)" "$root/build"
step "apt-get build-dep on the .dsc" "$logs/build-dep.log" \
    in_root "$root" sh -ec "apt-get update -q; apt-get build-dep -y -q /build/$dsc" || exit 1

if [ ${#locales[@]} -gt 0 ]; then
    gen=$(printf '%s\n' "${locales[@]}" | sed 's/^[A-Z_]*=//' | sort -u | tr '\n' ' ')
    step "locales generated: $gen" "$logs/locale-gen.log" in_root "$root" sh -ec "
        [ -f /etc/locale.gen ] || { echo 'locales is not installed (Build-Depends)'; exit 1; }
        for l in $gen; do echo \"\$l UTF-8\" >> /etc/locale.gen; done
        locale-gen" || exit 1
fi

# build NAME [VAR=VALUE...]: the .dsc unpacked afresh in /build/NAME/src and
# built there; the packages land in /build/NAME.
build() {
    local name=$1; shift
    as_builder "$root" builder /nonexistent "$@" DEB_BUILD_OPTIONS="parallel=$jobs" sh -ec "
        mkdir -p /build/$name && cd /build/$name && rm -rf src
        dpkg-source -x ../$dsc src && cd src && dpkg-buildpackage -us -uc -b"
}
builds=(plain)
step "dpkg-buildpackage -b (C locale)" "$logs/build.log" build plain || { failed=1; exit 1; }
for setting in "${locales[@]}"; do
    name=locale-${setting%%.*}; name=${name//=/-}
    builds+=("$name")
    step "dpkg-buildpackage -b with $setting" "$logs/build-$name.log" build "$name" "$setting" || failed=1
done
grep -HE 'tests passed|tests failed' "$logs"/build*.log | sed "s|^$logs/||" || true
# Every build of the same source should give the same package.
for name in "${builds[@]}"; do
    deb=$root/build/$name/pidgin-orvane_${version}_$arch.deb
    [ -f "$deb" ] && (cd "$root/build" && sha256sum "$name/${deb##*/}")
done > "$logs/debs.sha256" || true
sed 's/^/    /' "$logs/debs.sha256"
[ "$(awk '{print $1}' "$logs/debs.sha256" | sort -u | wc -l)" -le 1 ] ||
    { say "the builds gave different packages"; ROOT_STEPS+=("FAIL  the builds gave different packages"); failed=1; }

if [ $autopkgtest = 1 ]; then
    # autopkgtest with an environment of its own: a caller's TMPDIR, say,
    # would reach the testbed's mktemp inside the root.
    step "autopkgtest (virt-chroot) in the $suite root" "$logs/autopkgtest.log" \
        in_namespace "$root" env -i PATH="$PATH" LANG=C.UTF-8 \
            autopkgtest --output-dir "$work/autopkgtest" \
            "$root/build/plain/pidgin-orvane_${version}_$arch.deb" "$root/build/$dsc" -- chroot "$root" || failed=1
fi

if [ $lintian = 1 ]; then
    if step "lintian installed in the root" "$logs/lintian-install.log" \
        in_root "$root" apt-get install -y -q lintian; then
        # The source package and the binary packages of the first build.
        waited as_builder "$root" builder /nonexistent lintian --pedantic --display-info --display-experimental \
            --tag-display-limit 0 "/build/$dsc" "/build/plain/pidgin-orvane_${version}_$arch.changes" \
            > "$logs/lintian.log" 2>&1 || true
        # shellcheck disable=SC2016 # dpkg's own ${Version}
        say "lintian $(chroot "$root" dpkg-query -W -f='${Version}' lintian), --pedantic --display-info --display-experimental:"
        sed 's/^/    /' "$logs/lintian.log"
        # No tag at all but those overridden, each with its reason (the
        # overrides are not shown). As in check_deb.sh: the package follows
        # unstable's Debian Policy, and a lintian older than it (Debian
        # 12's) may warn newer-standards-version. The overrides that only
        # Debian 12's lintian needs (it asks for Priority and cannot read a
        # version 5 watch file) are unused under a newer one.
        if grep -E '^[EWIPX]: ' "$logs/lintian.log" |
            grep -vE '^W: pidgin-orvane source: newer-standards-version ' |
            grep -vE '^I: pidgin-orvane( source)?: unused-override (recommended-field|missing-debian-watch-file-standard) ' |
            grep -q .; then
            ROOT_STEPS+=("FAIL  lintian: tags without an override and its reason (lintian.log)"); failed=1
        else
            ROOT_STEPS+=("PASS  lintian: no tag but the overridden ones")
        fi
    else
        failed=1
    fi
fi

if [ $reprotest = 1 ]; then
    step "reprotest installed in the root" "$logs/reprotest-install.log" \
        in_root "$root" sh -ec "apt-get install -y -q reprotest faketime disorderfs diffoscope-minimal locales-all sudo
            id builder2 >/dev/null 2>&1 || useradd --system --user-group --home-dir /nonexistent --no-create-home builder2" &&
    # In a chroot the kernel refuses a user namespace, so the host and domain
    # names are varied through sudo (a UTS namespace as root); the second
    # build runs as another user.
    step "reprotest: two builds with varied environment, must give the same .debs" "$logs/reprotest.log" \
        in_root "$root" sh -ec "cd /build && mkdir -p reprotest
            env DEB_BUILD_OPTIONS=parallel=$jobs reprotest --store-dir=/build/reprotest \
                --vary=domain_host.use_sudo=1 --vary=user_group.available+=builder2:builder2 \
                --min-cpus=$jobs $dsc 'pidgin-orvane_*.deb' -- null" || failed=1
fi

exit $failed
